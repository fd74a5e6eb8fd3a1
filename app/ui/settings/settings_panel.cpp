/*
 * Builds the settings panel and keeps its controls in step with the values its owner hands in.
 * Data goes one way: a control reports what the user asks for as a signal, and the owner answers
 * through setValues(), which stores the new values and refreshes the controls. The constructor
 * creates the controls that setValues() touches. The text editors are matched to the list of texts
 * by updateTexts(), which reuses existing editors so that typing and focus survive a refresh.
 */
#include "settings_panel.h"

#include "text_settings_item.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/outlined_box.h"
#include "ui/widgets/settings_style.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"
#include "ui/labels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// Changes one role in a copy of the widget's palette and sets it back, so its other colours stay
// as they were.
void setTextColor(QWidget* widget, const QColor& color, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A bordered section: its title (and an optional control at the right end of the heading row) above
// its body.
OutlinedBox* section(const QString& title, QWidget* trailing, QVBoxLayout*& body, QWidget* parent)
{
    auto* box = new OutlinedBox(parent);
    auto* heading = new QLabel(title, box);
    heading->setFont(SettingsStyle::mediumTitle(box->font()));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch();
    // The control may come without a parent, since its box does not exist until this function
    // runs; the box takes it over here.
    if (trailing) {
        trailing->setParent(box);
        headingRow->addWidget(trailing);
    }
    // Handed back through the reference parameter, with the heading row already in it, so what the
    // caller adds lands below the title.
    body = new QVBoxLayout(box);
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(8);
    body->addLayout(headingRow);
    return box;
}

// The tooltip doubles as the name for screen readers, because the button has no text. A caller
// that passes an empty tooltip has to set the accessible name itself.
QToolButton* iconButton(const QString& icon, const QString& toolTip, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(SettingsStyle::icon(icon, AppTheme::onSurfaceVariant()));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    return button;
}
} // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("settingsPanel"));
    setAutoFillBackground(true);

    auto* gear = new QLabel(this);
    gear->setPixmap(
        SettingsStyle::pixmap(QStringLiteral("gear"), 24, AppTheme::primary(), devicePixelRatioF()));
    auto* title = new QLabel(l10n.settingsTitle(), this);
    title->setFont(SettingsStyle::largeTitle(font()));
    setTextColor(title, AppTheme::primary());
    auto* close = new QPushButton(l10n.closePanel(), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    setTextColor(close, AppTheme::primary(), QPalette::ButtonText);
    connect(close, &QPushButton::clicked, this, &SettingsPanel::closeRequested);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->addWidget(gear);
    header->addSpacing(8);
    header->addWidget(title);
    header->addSpacing(15);
    header->addWidget(close);
    header->addStretch();

    // Made without a parent; the scroll area takes ownership in setWidget() below. The sections
    // are built with the panel as parent and move to the column when they are added to its layout.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 0, 16, 16);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(buildImageSection());
    columnLayout->addSpacing(16);
    columnLayout->addWidget(buildSizeSection());
    columnLayout->addSpacing(16);
    columnLayout->addWidget(buildTextSection());
    columnLayout->addSpacing(16);
    m_textsScale = new QCheckBox(l10n.textsScaleWithCard(), column);
    m_textsScale->setObjectName(QStringLiteral("textsScaleWithCard"));
    connect(m_textsScale, &QCheckBox::clicked, this, &SettingsPanel::textsScaleWithCardChanged);
    columnLayout->addWidget(m_textsScale);
    columnLayout->addSpacing(8);
    m_collections = new QCheckBox(l10n.includeFontCollections(), column);
    m_collections->setObjectName(QStringLiteral("includeFontCollections"));
    // clicked comes from the user only, never from setValues.
    connect(m_collections, &QCheckBox::clicked, this, &SettingsPanel::includeFontCollectionsChanged);
    columnLayout->addWidget(m_collections);
    columnLayout->addSpacing(8);
    // The pictures at the size a viewer gets them, and whether each text stands out from the image.
    auto* viewRow = new QHBoxLayout;
    auto* viewLabel = new QLabel(l10n.viewAt(), column);
    viewRow->addWidget(viewLabel);
    m_viewSizes = new QComboBox(column);
    viewLabel->setBuddy(m_viewSizes);
    m_viewSizes->setObjectName(QStringLiteral("viewSizes"));
    m_viewSizes->setToolTip(l10n.viewAt());
    m_viewSizes->setAccessibleName(l10n.viewAt());
    // The entries follow ViewSizes::all(), so an entry's index can be turned back into a size by
    // the same list.
    for (ViewSize size : ViewSizes::all())
        m_viewSizes->addItem(ViewSizes::label(size, l10n), ViewSizes::key(size));
    // activated comes from the user only, never from setValues.
    connect(m_viewSizes, &QComboBox::activated, this, [this](int index) {
        // An index outside the list falls back to fit. Choosing the size already shown reports
        // nothing.
        const ViewSize size = ViewSizes::all().value(index, ViewSize::fit);
        if (size != m_values.viewSize)
            emit viewSizeChanged(size);
    });
    viewRow->addWidget(m_viewSizes, 1);
    columnLayout->addLayout(viewRow);
    columnLayout->addSpacing(8);
    m_contrastCheck = new QCheckBox(l10n.checkContrast(), column);
    m_contrastCheck->setObjectName(QStringLiteral("checkContrast"));
    connect(m_contrastCheck, &QCheckBox::clicked, this, &SettingsPanel::checksContrastChanged);
    columnLayout->addWidget(m_contrastCheck);
    columnLayout->addSpacing(16);
    auto* restore = new QPushButton(SettingsStyle::icon(QStringLiteral("restore"), AppTheme::primary()),
                                    l10n.restoreDefaults(), column);
    restore->setObjectName(QStringLiteral("restoreDefaultsButton"));
    restore->setFlat(true);
    connect(restore, &QPushButton::clicked, this, &SettingsPanel::restoreDefaultsRequested);
    columnLayout->addWidget(restore, 0, Qt::AlignHCenter);
    columnLayout->addStretch();

    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the scroll area. With the horizontal bar off, a panel
    // narrower than narrowestWidth() would cut the column off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppTheme::flattenScrollBars(*scroll);
    scroll->setWidget(column);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);

    // At most three texts can be asked for here: the add box is hidden as soon as there are three.
    // setValues() repeats this test for later lists.
    m_addBox->setVisible(m_values.texts.size() < 3);
}

SettingsPanel::~SettingsPanel() = default;

int SettingsPanel::narrowestWidth() const
{
    // The vertical bar's width is counted even while the bar is hidden, so its appearance does not
    // squeeze the column. With a column of 300, a bar of 12 and no frame this gives 312; a wider
    // minimum of the panel's layout, which includes the header, wins in the return below.
    const int column = m_scroll->widget()->minimumSizeHint().width() +
                       m_scroll->verticalScrollBar()->sizeHint().width() + 2 * m_scroll->frameWidth();
    return std::max(column, layout()->minimumSize().width());
}

QWidget* SettingsPanel::buildImageSection()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    QVBoxLayout* body = nullptr;
    auto* box = section(l10n.backgroundImageTitle(), nullptr, body, this);

    auto* select = new QPushButton(SettingsStyle::icon(QStringLiteral("image"), AppTheme::primary()),
                                   l10n.selectImage(), box);
    select->setObjectName(QStringLiteral("selectImageButton"));
    connect(select, &QPushButton::clicked, this, &SettingsPanel::selectImageRequested);

    m_deleteImageButton =
        iconButton(QStringLiteral("close"), l10n.deleteImage(), QStringLiteral("deleteImageButton"), box);
    // Hidden until setValues() reports a background image.
    m_deleteImageButton->setVisible(false);
    connect(m_deleteImageButton, &QAbstractButton::clicked, this, &SettingsPanel::deleteImageRequested);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(select);
    row->addWidget(m_deleteImageButton);
    // Beside the buttons, in the room they leave: a name shown or gone moves nothing below it.
    m_imageName = new ElidedLabel(box);
    m_imageName->setObjectName(QStringLiteral("backgroundImageName"));
    m_imageName->setVisible(false);
    row->addWidget(m_imageName, 1);
    // While the name is hidden, this takes the free room and keeps the buttons at the left.
    row->addStretch();
    body->addLayout(row);
    return box;
}

QWidget* SettingsPanel::buildSizeSection()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    QVBoxLayout* body = nullptr;
    auto* box = section(l10n.cardSizeTitle(), nullptr, body, this);

    m_cardSizes = new QButtonGroup(this);
    m_cardSizes->setExclusive(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (CardSize size : CardSizes::all()) {
        auto* segment = new QPushButton(CardSizes::label(size, l10n), box);
        segment->setObjectName(CardSizes::name(size));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is the enum's own value: the click handler casts it back to a size, and
        // setValues() finds the segment by it.
        m_cardSizes->addButton(segment, static_cast<int>(size));
        row->addWidget(segment);
    }
    m_cardSizes->button(static_cast<int>(m_values.cardSize))->setChecked(true);
    // idClicked comes from the user only, never from setValues checking a segment.
    connect(m_cardSizes, &QButtonGroup::idClicked, this, [this](int id) {
        const auto size = static_cast<CardSize>(id);
        // The group checks the clicked segment by itself, and a click on the current one still
        // arrives here, so an unchanged size is filtered out.
        if (size != m_values.cardSize)
            emit cardSizeChanged(size);
    });
    body->addLayout(row);
    return box;
}

QWidget* SettingsPanel::buildTextSection()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* block = new QWidget(this);

    // Made without a parent because section() puts it into the heading row and gives it the box as
    // parent.
    auto* reset =
        iconButton(QStringLiteral("restore"), l10n.resetText(), QStringLiteral("resetTextsButton"), nullptr);
    connect(reset, &QAbstractButton::clicked, this, &SettingsPanel::resetTextsRequested);
    QVBoxLayout* body = nullptr;
    auto* box = section(l10n.previewTextTitle(), reset, body, block);
    // A layout of its own for the editors and dividers, so arrangeItems() can refill it without
    // touching the heading.
    m_itemsLayout = new QVBoxLayout;
    m_itemsLayout->setSpacing(0);
    body->addLayout(m_itemsLayout);

    // Stands below the bordered section as a sibling, so it can be hidden without changing the
    // section.
    m_addBox = new OutlinedBox(block);
    m_addBox->setObjectName(QStringLiteral("addTextBox"));
    auto* add = iconButton(QStringLiteral("add"), {}, QStringLiteral("addTextButton"), m_addBox);
    add->setAccessibleName(l10n.addText());
    connect(add, &QAbstractButton::clicked, this, &SettingsPanel::addTextRequested);
    auto* addLayout = new QHBoxLayout(m_addBox);
    addLayout->setContentsMargins(4, 4, 4, 4);
    addLayout->addWidget(add, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(box);
    layout->addWidget(m_addBox);
    return block;
}

void SettingsPanel::setValues(const Values& values)
{
    // The flag lets the first call through even when the values equal the defaults, because the
    // controls have not been filled yet.
    if (m_hasValues && values == m_values)
        return;
    m_hasValues = true;
    // The new values are stored before any control is touched, since createItem() and
    // updateTexts() read them from m_values. The old texts are kept aside, as updateTexts() needs
    // both lists to see which text went away.
    const QList<PreviewTextConfig> shownTexts = std::exchange(m_values, values).texts;

    m_deleteImageButton->setVisible(values.hasBackgroundImage);
    m_imageName->setFullText(QFileInfo(values.backgroundImagePath).fileName(),
                             QDir::toNativeSeparators(values.backgroundImagePath));
    m_imageName->setVisible(!values.backgroundImagePath.isEmpty());
    // setChecked() does not emit clicked, so filling the check boxes sends no change back to the
    // owner.
    m_collections->setChecked(values.includeFontCollections);
    m_viewSizes->setCurrentIndex(int(ViewSizes::all().indexOf(values.viewSize)));
    m_contrastCheck->setChecked(values.checksContrast);
    m_textsScale->setChecked(values.textsScaleWithCard);
    // The group returns null for a size that has no segment.
    if (QAbstractButton* segment = m_cardSizes->button(static_cast<int>(values.cardSize)))
        segment->setChecked(true);
    updateTexts(shownTexts);
    m_addBox->setVisible(values.texts.size() < 3);
}

TextSettingsItem* SettingsPanel::createItem(int index)
{
    // The index must already be valid in m_values.texts. The remaining values, such as whether the
    // text can be deleted, follow from the setValues() call in updateTexts().
    auto* item = new TextSettingsItem(
        {.index = index, .config = m_values.texts.at(index), .maxWordingLength = m_values.maxWordingLength},
        this);
    item->setObjectName(QStringLiteral("textSettingsItem"));
    // The item's index is read when it reports: an item that follows its text to a new place reports
    // the new place.
    connect(item, &TextSettingsItem::deleteRequested, this,
            [this, item] { emit deleteTextRequested(item->index()); });
    connect(item, &TextSettingsItem::textChanged, this,
            [this, item](const QString& text) { emit textChanged(item->index(), text); });
    connect(item, &TextSettingsItem::fontSizeRatioChanged, this,
            [this, item](double ratio) { emit fontSizeRatioChanged(item->index(), ratio); });
    connect(item, &TextSettingsItem::fontWeightChanged, this,
            [this, item](int weight) { emit fontWeightChanged(item->index(), weight); });
    connect(item, &TextSettingsItem::fontColorChanged, this,
            [this, item](QRgb color) { emit fontColorChanged(item->index(), color); });
    connect(item, &TextSettingsItem::outlineWidthChanged, this,
            [this, item](double width) { emit outlineWidthChanged(item->index(), width); });
    connect(item, &TextSettingsItem::outlineColorChanged, this,
            [this, item](QRgb color) { emit outlineColorChanged(item->index(), color); });
    connect(item, &TextSettingsItem::typographyChanged, this, [this, item](const TextTypography& typography) {
        emit typographyChanged(item->index(), typography);
    });
    connect(item, &TextSettingsItem::centerRequested, this,
            [this, item] { emit centerRequested(item->index()); });
    connect(item, &TextSettingsItem::eyedropperRequested, this,
            [this, item](TextColorRole role) { emit eyedropperRequested(item->index(), role); });
    return item;
}

void SettingsPanel::updateTexts(const QList<PreviewTextConfig>& shownTexts)
{
    const qsizetype count = m_values.texts.size();
    // Changes are made to a copy, so that the old arrangement in m_items is still there to compare
    // with at the end.
    QList<TextSettingsItem*> next = m_items;
    // A text removed from the middle takes its own editor along; the others keep theirs, focus and all.
    if (count == shownTexts.size() - 1 && next.size() == shownTexts.size()) {
        // Tries leaving out one old text at a time until the rest equals the new list. From A, B,
        // C to A, C the match comes at index 1: B's editor is retired and C's moves to index 1.
        // With two equal texts the first one matches. If another text changed at the same time
        // nothing matches, and the loop below drops the last editor instead.
        for (qsizetype gone = 0; gone < shownTexts.size(); ++gone) {
            QList<PreviewTextConfig> rest = shownTexts;
            rest.removeAt(gone);
            if (rest == m_values.texts) {
                retireItem(next.takeAt(gone));
                break;
            }
        }
    }
    // Covers the other ways of getting shorter, such as several texts gone at once; the editors at
    // the end go first.
    while (next.size() > count)
        retireItem(next.takeLast());
    // A new editor's index is the current length, which is the place it is appended at.
    while (next.size() < count)
        next.append(createItem(int(next.size())));

    // Runs for kept editors too, because their index, and whether they can be deleted, may have
    // changed with the count. The last remaining text cannot be deleted. A text without an entry
    // in contrasts gets no contrast, just as when the check is off.
    for (qsizetype i = 0; i < count; ++i) {
        next[i]->setValues(
            {.index = int(i),
             .config = m_values.texts.at(i),
             .canDelete = count > 1,
             .hasBackgroundImage = m_values.hasBackgroundImage,
             .maxWordingLength = m_values.maxWordingLength,
             .referenceWidth = m_values.referenceWidth,
             .contrast = m_values.checksContrast ? m_values.contrasts.value(i) : std::nullopt});
    }
    // Compares the editors themselves, not their contents, so a mere edit of a text leaves the
    // layout alone.
    const bool arrangementChanged = next != m_items;
    m_items = next;
    if (arrangementChanged)
        arrangeItems();
}

void SettingsPanel::retireItem(TextSettingsItem* item)
{
    // The press that asked for the removal may still be on the stack in this very editor; until it goes,
    // it reports nothing more.
    item->disconnect(this);
    // Taking the editor out of the layout does not delete it; it stays a child widget until
    // deleteLater() takes effect.
    m_itemsLayout->removeWidget(item);
    // Deletion waits for the event loop, and without this the editor would stay visible outside
    // the layout until then.
    item->hide();
    item->deleteLater();
}

void SettingsPanel::arrangeItems()
{
    // Moving a widget within its layout keeps its focus; only the dividers are made anew.
    for (TextSettingsItem* item : std::as_const(m_items))
        m_itemsLayout->removeWidget(item);
    // Dividers send no signals that are handled here, so they can be deleted at once, unlike the
    // editors. Deleting a widget also takes it out of its layout.
    qDeleteAll(m_dividers);
    m_dividers.clear();

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // A divider goes before each editor except the first, so three texts have two dividers.
        if (i > 0) {
            auto* divider = new QFrame(this);
            divider->setObjectName(QStringLiteral("divider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(24);
            setTextColor(divider, AppTheme::outlineVariant());
            m_dividers.append(divider);
            m_itemsLayout->addWidget(divider);
        }
        m_itemsLayout->addWidget(m_items.at(i));
        // A child widget created after its parent is on screen starts hidden, so a new editor is
        // shown here; for the ones already visible this changes nothing.
        m_items.at(i)->show();
    }
}
