#include "font_preview_page_state.h"

#include "base/logging.h"
#include "base/when_ready.h"
#include "core/favorites_manager.h"
#include "core/file_open_dialog.h"
#include "core/platform_services.h"
#include "l10n/app_localizations.h"
#include "text/font_face_loader.h"

#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>
#include <QtConcurrent>

namespace {

constexpr int panelDurationMs = 300;
constexpr int maxPreviewTexts = 3;
// The first batch is small so the first screenful of cards gets its faces quickly.
constexpr int firstStyleBatch = 32;
constexpr int styleBatch = 256;

} // namespace

FontPreviewPageState::FontPreviewPageState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_panelCurve(QEasingCurve::BezierSpline)
{
    if (!m_deps.fontSource)
        m_deps.fontSource = [](std::optional<FontCategory> category) {
            // The faces index the first cards need is read while the folders are listed, not after.
            FontFaceLoader::prepareInstalledFaces();
            return FontManager::instance().getFonts(category);
        };
    if (!m_deps.favoritesManager)
        m_deps.favoritesManager = &FavoritesManager::instance();
    if (!m_deps.stylePreparer)
        m_deps.stylePreparer = [](const QString& filePath, QString* error) {
            FontFaceLoader::Result result = FontFaceLoader::load(filePath);
            *error = result.error;
            return result.style;
        };
    // The standard ease-in-out cubic.
    m_panelCurve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
}

FontPreviewPageState::~FontPreviewPageState()
{
    m_fontStyles.clear();
    m_textControllers.clear();
    if (m_panelAnimation)
        m_panelAnimation->stop();
}

void FontPreviewPageState::setUp()
{
    m_panelAnimation = new QVariantAnimation(this);
    m_panelAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(m_panelAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_panelController = value.toDouble();
        update(Panel);
    });
    runPanelController(1.0);

    QTimer::singleShot(0, this, [this] {
        QFile asset(m_deps.defaultImageResource);
        if (!asset.open(QIODevice::ReadOnly)) {
            qCWarning(lcImages).noquote() << "Default image not available:" << asset.errorString();
            return;
        }
        setBackgroundImage(BackgroundImage::fromBytes(asset.readAll()));
    });
    initializeFonts();

    const AppLocalizations& l10n = AppLocalizations::current();
    m_previewTexts = PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText());
    for (const PreviewTextConfig& text : std::as_const(m_previewTexts))
        m_textControllers.push_back(makeController(text.text()));
    update(Texts);
}

QList<QTextDocument*> FontPreviewPageState::textControllers() const
{
    QList<QTextDocument*> controllers;
    for (const auto& controller : m_textControllers)
        controllers.append(controller.get());
    return controllers;
}

double FontPreviewPageState::settingsPanelFactor() const
{
    return m_panelCurve.valueForProgress(m_panelController);
}

bool FontPreviewPageState::isFavorite(const QString& family) const
{
    return m_deps.favoritesManager->isFavorite(family);
}

const QStringList& FontPreviewPageState::favorites() const
{
    return m_deps.favoritesManager->favorites();
}

double FontPreviewPageState::cellAspectRatio() const
{
    return cellAspectRatio(CardSizes::width(m_cardSize),
                           m_backgroundImage.isNone() ? std::nullopt : m_backgroundImageSize);
}

double FontPreviewPageState::cellAspectRatio(double cardWidth, std::optional<QSize> imageSize)
{
    if (!imageSize || imageSize->isEmpty())
        return 1.5;
    // The card's header adds 30 logical pixels to the picture's height.
    return cardWidth / (cardWidth * imageSize->height() / imageSize->width() + 30.0);
}

void FontPreviewPageState::update(Aspects aspects)
{
    emit changed(aspects);
}

// ---------------------------------------------------------------- font list

void FontPreviewPageState::initializeFonts()
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    update(Fonts);
    const std::optional<FontCategory> category =
        m_isCompareMode ? std::nullopt : std::optional<FontCategory>(m_selectedCategory);
    QFuture<FontList> future;
    try {
        future = m_deps.fontSource(category);
    } catch (const std::exception& error) {
        qCWarning(lcWorkspace).noquote() << "Error loading fonts:" << error.what();
        emit message(AppLocalizations::current().failedToLoadFonts());
        return;
    }
    // A load started later decides the list: results of a superseded load are dropped.
    whenReady(this, future, [this, generation](QFuture<FontList> done) {
        if (generation != m_loadGeneration)
            return;
        QString error;
        try {
            if (done.resultCount() > 0)
                return applyLoadedList(done.result());
            done.waitForFinished(); // rethrows what the load failed with
            error = QStringLiteral("no result");
        } catch (const std::exception& failure) {
            error = QString::fromLocal8Bit(failure.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        qCWarning(lcWorkspace).noquote() << "Error loading fonts:" << error;
        emit message(AppLocalizations::current().failedToLoadFonts());
    });
}

void FontPreviewPageState::applyLoadedList(FontList fonts)
{
    QStringList list = std::move(fonts.families);
    if (m_sortType == FontSortType::favorites)
        list = m_deps.favoritesManager->sortByFavorites(list);
    if (m_isCompareMode) {
        const QSet<QString> selected(m_selectedFonts.begin(), m_selectedFonts.end());
        QStringList compared = m_selectedFonts;
        for (const QString& family : std::as_const(list)) {
            if (!selected.contains(family))
                compared.append(family);
        }
        list = std::move(compared);
    }
    list.removeIf([this](const QString& family) { return m_failedFonts.contains(family); });
    m_fontFiles.insert(fonts.files);

    m_fonts = std::move(list);
    m_isLoading = false;
    updateFontStyles();
    refreshDisplayedFonts();
    update(Fonts);
}

void FontPreviewPageState::updateFontStyles()
{
    QSet<QString> snapshot;
    QStringList missing;
    for (const QString& family : std::as_const(m_fonts)) {
        if (snapshot.contains(family))
            continue;
        snapshot.insert(family);
        if (!m_fontStyles.contains(family) && !m_failedFonts.contains(family) &&
            !m_stylesInFlight.contains(family))
            missing.append(family);
    }
    m_fontStyles.removeIf([&](const auto& entry) { return !snapshot.contains(entry.key()); });
    m_styleQueue = std::move(missing);
    scheduleStyleJob();
}

void FontPreviewPageState::prioritizeStyles(const QStringList& families)
{
    QStringList front;
    for (const QString& family : families) {
        if (m_styleQueue.removeOne(family))
            front.append(family);
    }
    if (!front.isEmpty())
        m_styleQueue = front + m_styleQueue;
}

void FontPreviewPageState::scheduleStyleJob()
{
    if (m_styleJobRunning || m_styleQueue.isEmpty())
        return;
    const int count =
        std::min<int>(m_fontStyles.isEmpty() ? firstStyleBatch : styleBatch, m_styleQueue.size());
    QList<QPair<QString, QString>> batch;
    for (int i = 0; i < count; ++i) {
        const QString family = m_styleQueue.takeFirst();
        batch.append({family, m_fontFiles.value(family)});
        m_stylesInFlight.insert(family);
    }
    m_styleJobRunning = true;
    using Results = QPair<QList<QPair<QString, std::optional<TextStyle>>>, QStringList>;
    const QFuture<Results> job = QtConcurrent::run([preparer = m_deps.stylePreparer, batch] {
        Results results;
        for (const auto& [family, path] : batch) {
            QString error;
            std::optional<TextStyle> style;
            if (path.isEmpty())
                error = QStringLiteral("No font file");
            else
                style = preparer(path, &error);
            results.first.append({family, style});
            results.second.append(error);
        }
        return results;
    });
    whenReady(this, job, [this](QFuture<Results> done) {
        m_styleJobRunning = false;
        m_stylesInFlight.clear();
        const Results results = done.result();
        applyPreparedStyles(results.first, results.second);
        scheduleStyleJob();
    });
}

void FontPreviewPageState::applyPreparedStyles(const QList<QPair<QString, std::optional<TextStyle>>>& results,
                                               const QStringList& errors)
{
    const QSet<QString> listed(m_fonts.begin(), m_fonts.end());
    bool listChanged = false;
    for (int i = 0; i < results.size(); ++i) {
        const auto& [family, style] = results[i];
        if (style) {
            if (listed.contains(family))
                m_fontStyles.insert(family, *style);
            continue;
        }
        qCWarning(lcWorkspace).noquote().nospace() << "Error loading font " << family << ": " << errors[i];
        m_failedFonts.insert(family);
        listChanged |= m_fonts.removeAll(family) > 0;
    }
    if (listChanged)
        refreshDisplayedFonts();
    update(Fonts);
}

void FontPreviewPageState::refreshDisplayedFonts()
{
    if (m_nameFilter.names() != m_fonts)
        m_nameFilter = FontNameFilter(m_fonts);
    if (FontNameFilter::searchKey(m_searchText).isEmpty()) {
        m_displayedFonts = m_fonts;
        return;
    }
    const QList<int> matches = m_nameFilter.matchingIndexes(m_searchText);
    m_displayedFonts.clear();
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const bool matched = next < matches.size() && matches[next] == i;
        next += matched;
        // In compare mode the selection always shows, whatever is typed.
        if (matched || (m_isCompareMode && m_selectedFonts.contains(m_fonts[i])))
            m_displayedFonts.append(m_fonts[i]);
    }
}

// ---------------------------------------------------------------- card actions

void FontPreviewPageState::setCardSize(CardSize size)
{
    if (size == m_cardSize)
        return;
    m_cardSize = size;
    update(CardSizeAspect | Image);
}

void FontPreviewPageState::setTextPosition(int index, QPointF position)
{
    changeText(index, {.position = position});
}

QFuture<void> FontPreviewPageState::toggleFavorite(const QString& family)
{
    QFuture<void> saved = m_deps.favoritesManager->toggleFavorite(family);
    // The heart changes at once; the list is reordered once the file is written.
    update(Favorites);
    whenReady(this, saved, [this](const QFuture<void>&) {
        if (m_sortType == FontSortType::favorites)
            initializeFonts();
        else
            update(Favorites);
    });
    return saved;
}

void FontPreviewPageState::setSelected(const QString& family, bool selected)
{
    if (selected == m_selectedFonts.contains(family))
        return;
    if (selected)
        m_selectedFonts.append(family);
    else
        m_selectedFonts.removeOne(family);
    if (m_isCompareMode && !m_searchText.isEmpty())
        refreshDisplayedFonts();
    update(Selection);
}

// ---------------------------------------------------------------- filter and comparison

void FontPreviewPageState::setSortType(FontSortType type)
{
    m_sortType = type;
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::setCategory(std::optional<FontCategory> category)
{
    m_selectedCategory = category.value_or(FontCategory::all);
    update(Filters);
    initializeFonts();
}

void FontPreviewPageState::toggleCompareMode()
{
    m_isCompareMode = !m_isCompareMode;
    update(Selection | Filters);
    initializeFonts();
}

void FontPreviewPageState::clearSelection()
{
    m_selectedFonts.clear();
    m_isCompareMode = false;
    refreshDisplayedFonts();
    update(Selection | Filters | Fonts);
}

void FontPreviewPageState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

// ---------------------------------------------------------------- sample texts

std::unique_ptr<QTextDocument> FontPreviewPageState::makeController(const QString& text)
{
    auto document = std::make_unique<QTextDocument>();
    // The text fields are plain-text editors, which only take documents with this layout.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setPlainText(text);
    return document;
}

void FontPreviewPageState::changeText(int index, const PreviewTextConfig::Changes& changes)
{
    if (index < 0 || index >= m_previewTexts.size())
        return;
    const PreviewTextConfig changed = m_previewTexts[index].copyWith(changes);
    if (changed == m_previewTexts[index])
        return;
    m_previewTexts[index] = changed;
    update(Texts);
}

void FontPreviewPageState::addPreviewText()
{
    if (m_previewTexts.size() >= maxPreviewTexts)
        return;
    const PreviewTextConfig text = PreviewTextConfig::newText(AppLocalizations::current().newText());
    m_previewTexts.append(text);
    m_textControllers.push_back(makeController(text.text()));
    update(Texts);
}

void FontPreviewPageState::removePreviewText(int index)
{
    if (m_previewTexts.size() <= 1 || index < 0 || index >= m_previewTexts.size())
        return;
    m_previewTexts.removeAt(index);
    m_textControllers.erase(m_textControllers.begin() + index);
    update(Texts);
}

void FontPreviewPageState::resetPreviewTexts()
{
    m_textControllers.clear();
    const PreviewTextConfig text = PreviewTextConfig::resetText(AppLocalizations::current().helloWorld());
    m_previewTexts = {text};
    m_textControllers.push_back(makeController(text.text()));
    update(Texts);
}

// ---------------------------------------------------------------- background image

void FontPreviewPageState::setBackgroundImage(const BackgroundImage& image)
{
    // The same image chosen again keeps its size: its loader has read it already and reports nothing new.
    if (!(image == m_backgroundImage))
        m_backgroundImageSize.reset();
    m_backgroundImage = image;
    update(Image);
}

void FontPreviewPageState::setBackgroundImageSize(const BackgroundImage& image, QSize size)
{
    if (!(image == m_backgroundImage))
        return;
    // No size: the file cannot be read (any more, when it was changed on disk and chosen again).
    const std::optional<QSize> known = size.isEmpty() ? std::nullopt : std::optional<QSize>(size);
    if (known == m_backgroundImageSize)
        return;
    m_backgroundImageSize = known;
    update(Image);
}

QString FontPreviewPageState::imageNameFilter()
{
    // The label the user reads, then the patterns Qt matches (it takes the last parenthesised list).
    return QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png) (*.bmp *.gif *.jpeg *.jpg *.png)");
}

void FontPreviewPageState::pickImage(QWidget* dialogParent)
{
    QPointer<FontPreviewPageState> self(this);
    auto done = [self](const FileOpenDialog::Result& result) {
        if (!self)
            return;
        switch (result.outcome) {
        case FileOpenDialog::Result::Outcome::picked:
            self->setBackgroundImage(BackgroundImage::fromFile(result.path));
            break;
        case FileOpenDialog::Result::Outcome::failed:
            qCWarning(lcImages).noquote() << "Error picking an image:" << result.error;
            emit self->message(AppLocalizations::current().failedToLoadImage());
            break;
        case FileOpenDialog::Result::Outcome::cancelled:
            break;
        }
    };
    try {
        PlatformServices::instance().fileOpenDialog().openFile(dialogParent, imageNameFilter(), done);
    } catch (const std::exception& error) {
        done({FileOpenDialog::Result::Outcome::failed, {}, QString::fromLocal8Bit(error.what())});
    }
}

void FontPreviewPageState::clearImageAndResetTexts()
{
    setBackgroundImage(BackgroundImage());
    resetPreviewTexts();
}

void FontPreviewPageState::setDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    update(Dragging);
}

void FontPreviewPageState::imageDropped(const QString& path)
{
    m_isDragging = false;
    setBackgroundImage(BackgroundImage::fromFile(path));
    update(Dragging);
}

// ---------------------------------------------------------------- settings panel

void FontPreviewPageState::toggleSettingsPanel()
{
    m_isSettingsPanelOpen = !m_isSettingsPanelOpen;
    update(Panel);
    runPanelController(m_isSettingsPanelOpen ? 1.0 : 0.0);
}

void FontPreviewPageState::runPanelController(double target)
{
    if (!m_panelAnimation)
        return;
    m_panelAnimation->stop();
    const double distance = std::abs(target - m_panelController);
    if (distance <= 0.0)
        return;
    m_panelAnimation->setStartValue(m_panelController);
    m_panelAnimation->setEndValue(target);
    m_panelAnimation->setDuration(std::max(1, int(panelDurationMs * distance)));
    m_panelAnimation->start();
}
