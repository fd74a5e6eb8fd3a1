/*
 * Hands out futures that stay pending until a test settles them. Each call of the function from
 * source() appends a request, and finish or fail settles one by its index in call order.
 */
#pragma once

#include "core/font_manager.h"

#include <QPromise>

#include <memory>
#include <stdexcept>
#include <vector>

// A font list the test answers by hand, so it decides when and in which order loads finish.
class FakeFontSource {
public:
    struct Request {
        std::optional<FontCategory> category;
        std::shared_ptr<QPromise<FontList>> promise;
    };

    std::function<QFuture<FontList>(std::optional<FontCategory>)> source()
    {
        // Captures this, so the object must stay in place for as long as the function may be
        // called.
        return [this](std::optional<FontCategory> category) {
            auto promise = std::make_shared<QPromise<FontList>>();
            promise->start();
            requests.push_back({category, promise});
            return promise->future();
        };
    }

    static FontList list(const QStringList& families)
    {
        FontList fonts;
        fonts.families = families;
        for (const QString& family : families)
            fonts.files.insert(family, QStringLiteral("/fonts/%1.ttf").arg(family));
        return fonts;
    }

    void finish(std::size_t request, const QStringList& families)
    {
        // The result goes in before finish, since a finished promise takes no more; at() throws
        // for an index never requested.
        requests.at(request).promise->addResult(list(families));
        requests.at(request).promise->finish();
    }
    void fail(std::size_t request)
    {
        requests.at(request).promise->setException(std::make_exception_ptr(std::runtime_error("disk gone")));
        requests.at(request).promise->finish();
    }
    // With no requests the index wraps to the largest size_t and at() throws.
    void finishLast(const QStringList& families) { finish(requests.size() - 1, families); }

    std::vector<Request> requests;
};
