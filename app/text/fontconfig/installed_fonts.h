#pragma once

#include "startup_font_index.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// The configuration of every installed font, loaded once for the process, by the first caller that needs it
// or on a thread of its own while the window starts.
class InstalledFonts final {
public:
    // Never destroyed: a thread still indexing at exit must not find it gone.
    static InstalledFonts& instance()
    {
        static auto* fonts = new InstalledFonts;
        // The configuration itself is released at exit unless it is still being built, so that leak checkers
        // (fontconfig keeps its patterns through offsets they cannot follow) see nothing left behind.
        static const ReleaseAtExit release{fonts};
        return *fonts;
    }

    // Whether the caller is the one to load the configuration (and then must publish it).
    bool claim()
    {
        const std::lock_guard lock(m_mutex);
        return !std::exchange(m_claimed, true);
    }

    // keeping: the publisher goes on to use the configuration (choosing or writing the interface's faces to
    // keep for the next start), and says when it is done.
    void publish(FcConfig* config, bool keeping = false)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_config = config;
            m_ready = true;
            m_keeping = keeping && config;
        }
        m_readyChanged.notify_all();
    }

    void doneKeeping()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_keeping = false;
        }
        m_readyChanged.notify_all();
    }

    // Fontconfig indexing every installed font takes seconds: ifReady() gives null meanwhile instead of
    // waiting.
    void setIndexing()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_indexing = true;
        }
        m_readyChanged.notify_all();
    }

    FcConfig* wait(bool whileIndexing = true)
    {
        if (claim())
            publish(FcInitLoadConfigAndFonts());
        std::unique_lock lock(m_mutex);
        m_readyChanged.wait(lock, [&] { return m_ready || (m_indexing && !whileIndexing); });
        return m_config;
    }

    FcConfig* ifReady() { return wait(false); }

    // Fills `config` (FcInitLoadConfig's) with every installed font from the caches given, already mapped, or
    // by indexing the folders (in fontconfig's own tool when it is installed, so that the indexing's memory
    // is not this process's), and publishes it (see publish() for `keeping`). Returns it, or null.
    FcConfig* load(FcConfig* config, const QList<FcCache*>& caches, bool keeping = false);

    QStringList folders()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_folders)
                return *m_folders;
        }
        // Read without the lock: the start-up's own reading of the configuration does not wait for this.
        FcConfig* config = FcInitLoadConfig();
        const QStringList folders = config ? StartupFontIndex::folders(config) : QStringList();
        if (config)
            FcConfigDestroy(config);
        const std::lock_guard lock(m_mutex);
        if (!m_folders)
            m_folders = folders;
        return *m_folders;
    }

    void setFolders(const QStringList& folders)
    {
        const std::lock_guard lock(m_mutex);
        m_folders = folders;
    }

private:
    struct ReleaseAtExit {
        InstalledFonts* fonts;
        ~ReleaseAtExit()
        {
            // The faces being chosen for the next start are worth a moment of the exit; a thread slower than
            // that keeps the configuration.
            std::unique_lock lock(fonts->m_mutex);
            const bool kept = fonts->m_readyChanged.wait_for(lock, std::chrono::seconds(2),
                                                             [&] { return !fonts->m_keeping; });
            if (kept && fonts->m_ready && fonts->m_config) {
                FcConfigDestroy(fonts->m_config);
                fonts->m_config = nullptr;
            }
        }
    };

    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_claimed = false;
    bool m_ready = false;
    bool m_indexing = false;
    bool m_keeping = false;
    FcConfig* m_config = nullptr;
    std::optional<QStringList> m_folders;
};
