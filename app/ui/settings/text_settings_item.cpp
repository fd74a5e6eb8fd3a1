/*
 * Builds the controls for one sample text, shows the values the owner gives and sends each user
 * action out as a signal. Values come in through setValues, which the constructor also uses for
 * the first fill; edits leave through lambdas or direct signal connections, and the wording goes
 * through reportWording. The sliders work in whole steps, and the static functions at the end
 * convert between those steps and the model's units. Two memories keep the loop between editor and
 * owner quiet: m_values holds what was last given, m_wording the wording last given or reported.
 */
#include "text_settings_item.h"

#include "font_size_field.h"
#include "typography_settings.h"
#include "ui/color/color_picker_button.h"
#include "ui/widgets/outlined_box.h"
#include "ui/widgets/settings_style.h"
#include "value_slider.h"
#include "wording_field.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The highest step of each slider, not the number of positions, as counting starts at 0: step 48
// is a size ratio of 0.50, step 8 a weight of 900, step 50 an outline of 5.0. The conversions
// below clamp to these same numbers, so a range changes in both places at once.
constexpr int fontSizeSteps = 48;
constexpr int fontWeightSteps = 8;
constexpr int outlineWidthSteps = 50;
constexpr int maximumFieldLines = 3;
// WCAG 2 asks 3:1 for large text: below it a title is hard to read at any size.
constexpr double minimumContrast = 3.0;

// Labels that setValues rewrites get an object name and are kept in members; the fixed captions go
// without.
QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
} // namespace

// Creates every control before the first setValues call, because the member pointers have no
// initial value and setValues touches nearly all of them.
TextSettingsItem::TextSettingsItem(const Values& values, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::current();

    auto* headingBox = new OutlinedBox(this, 4);
    m_heading = label({}, headingBox, QStringLiteral("heading"));
    auto* headingLayout = new QHBoxLayout(headingBox);
    headingLayout->setContentsMargins(8, 2, 8, 2);
    headingLayout->addWidget(m_heading);

    auto* fieldBox = new OutlinedBox(this, 4);
    fieldBox->setBorderColor(AppTheme::outline());
    m_field = new WordingField(fieldBox);
    m_field->setObjectName(QStringLiteral("textField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setTabChangesFocus(true);
    m_field->setPlaceholderText(l10n.enterPreviewText());
    connect(m_field, &QPlainTextEdit::textChanged, this, &TextSettingsItem::reportWording);
    connect(m_field, &WordingField::cut, this, &TextSettingsItem::showCut);
    // Tied to the layout object the document has now; giving the field another document or layout
    // later would need a new connection.
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TextSettingsItem::fitFieldHeight);
    m_deleteButton = new QToolButton(fieldBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteTextButton"));
    m_deleteButton->setIcon(SettingsStyle::icon(QStringLiteral("close"), AppTheme::onSurfaceVariant()));
    m_deleteButton->setToolTip(l10n.deleteText());
    m_deleteButton->setAccessibleName(l10n.deleteText());
    m_deleteButton->setAutoRaise(true);
    connect(m_deleteButton, &QToolButton::clicked, this, &TextSettingsItem::deleteRequested);
    auto* fieldLayout = new QHBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(1, 1, 4, 1);
    fieldLayout->addWidget(m_field, 1);
    fieldLayout->addWidget(m_deleteButton, 0, Qt::AlignTop);

    m_cutNotice = label({}, this, QStringLiteral("cutNotice"));
    m_cutNotice->setWordWrap(true);
    m_cutNotice->hide();

    // The caption rounds because some ratios fall just short of a whole percent in binary: 0.29 *
    // 100 is 28.999999999999996, which plain truncation would show as 28%.
    m_fontSizeSlider = new ValueSlider(
        fontSizeSteps,
        [](int step) { return QString::number(std::lround(fontSizeRatio(step) * 100)) + QLatin1Char('%'); },
        this);
    m_fontSizeSlider->setObjectName(QStringLiteral("fontSizeSlider"));
    m_fontSizeSlider->setAccessibleName(l10n.fontSizeLabel());
    connect(m_fontSizeSlider, &QSlider::valueChanged, this,
            [this](int step) { emit fontSizeRatioChanged(fontSizeRatio(step)); });
    m_fontSizeField = new FontSizeField(this);
    m_fontSizeField->setAccessibleName(l10n.fontSizeInPixels());
    // A typed size is passed on as it is, not snapped to a slider step, so the model may hold
    // ratios between two steps.
    connect(m_fontSizeField, &FontSizeField::fontSizeRatioChanged, this,
            &TextSettingsItem::fontSizeRatioChanged);
    // Made without a parent; addLayout further down hands this row, like the weight and outline
    // rows, to the main layout.
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(label(l10n.fontSizeLabel(), this));
    sizeRow->addStretch();
    sizeRow->addWidget(m_fontSizeField);

    m_fontWeightValue = label({}, this, QStringLiteral("fontWeightValue"));
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(label(l10n.fontWeightLabel(), this));
    weightRow->addSpacing(8);
    weightRow->addWidget(m_fontWeightValue);
    weightRow->addStretch();

    m_fontWeightSlider = new ValueSlider(
        fontWeightSteps, [](int step) { return QString::number(fontWeight(step)); }, this);
    m_fontWeightSlider->setObjectName(QStringLiteral("fontWeightSlider"));
    m_fontWeightSlider->setAccessibleName(l10n.fontWeightLabel());
    connect(m_fontWeightSlider, &QSlider::valueChanged, this,
            [this](int step) { emit fontWeightChanged(fontWeight(step)); });

    // A widget of its own rather than a bare layout, so that hiding it also takes away the 8
    // pixels above the button.
    m_centerRow = new QWidget(this);
    auto* centerButton =
        new QPushButton(SettingsStyle::icon(QStringLiteral("center_focus"), AppTheme::primary()),
                        l10n.centerThisText(), m_centerRow);
    centerButton->setObjectName(QStringLiteral("centerButton"));
    centerButton->setFlat(true);
    connect(centerButton, &QPushButton::clicked, this, &TextSettingsItem::centerRequested);
    auto* centerLayout = new QVBoxLayout(m_centerRow);
    centerLayout->setContentsMargins(0, 8, 0, 0);
    centerLayout->addWidget(centerButton, 0, Qt::AlignHCenter);

    m_fontColorButton = new ColorPickerButton(l10n.textColorLabel(), this);
    m_fontColorButton->setObjectName(QStringLiteral("fontColorButton"));
    connect(m_fontColorButton, &ColorPickerButton::colorChanged, this, &TextSettingsItem::fontColorChanged);
    connect(m_fontColorButton, &ColorPickerButton::eyedropperRequested, this,
            [this] { emit eyedropperRequested(TextColorRole::fill); });

    auto* outlineHeading = label(l10n.outlineLabel(), this);
    outlineHeading->setFont(SettingsStyle::smallTitle(font()));

    m_outlineWidthValue = label({}, this, QStringLiteral("outlineWidthValue"));
    auto* outlineRow = new QHBoxLayout;
    outlineRow->addWidget(label(l10n.outlineWeightLabel(), this));
    outlineRow->addSpacing(8);
    outlineRow->addWidget(m_outlineWidthValue);
    outlineRow->addStretch();

    m_outlineWidthSlider = new ValueSlider(
        outlineWidthSteps, [](int step) { return outlineWidthText(outlineWidth(step)); }, this);
    m_outlineWidthSlider->setObjectName(QStringLiteral("outlineWidthSlider"));
    // Joins the heading and the row's caption, since a screen reader announces the slider without
    // the heading that stands above it.
    m_outlineWidthSlider->setAccessibleName(l10n.outlineLabel() + QLatin1Char(' ') +
                                            l10n.outlineWeightLabel());
    connect(m_outlineWidthSlider, &QSlider::valueChanged, this,
            [this](int step) { emit outlineWidthChanged(outlineWidth(step)); });

    m_outlineColorButton = new ColorPickerButton(l10n.outlineColorLabel(), this);
    m_outlineColorButton->setObjectName(QStringLiteral("outlineColorButton"));
    connect(m_outlineColorButton, &ColorPickerButton::colorChanged, this,
            &TextSettingsItem::outlineColorChanged);
    connect(m_outlineColorButton, &ColorPickerButton::eyedropperRequested, this,
            [this] { emit eyedropperRequested(TextColorRole::outline); });

    m_contrast = label({}, this, QStringLiteral("contrast"));
    m_contrast->setWordWrap(true);
    m_contrast->hide();

    m_typography = new TypographySettings(values.config.typography(), this);
    m_typography->setObjectName(QStringLiteral("typographySettings"));
    connect(m_typography, &TypographySettings::typographyChanged, this, &TextSettingsItem::typographyChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headingBox, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(fieldBox);
    layout->addWidget(m_cutNotice);
    layout->addSpacing(8);
    layout->addLayout(sizeRow);
    layout->addWidget(m_fontSizeSlider);
    layout->addSpacing(8);
    layout->addLayout(weightRow);
    layout->addWidget(m_fontWeightSlider);
    layout->addWidget(m_centerRow);
    layout->addSpacing(16);
    layout->addWidget(m_fontColorButton);
    layout->addSpacing(16);
    layout->addWidget(outlineHeading);
    layout->addSpacing(8);
    layout->addLayout(outlineRow);
    layout->addWidget(m_outlineWidthSlider);
    layout->addSpacing(8);
    layout->addWidget(m_outlineColorButton);
    layout->addSpacing(8);
    layout->addWidget(m_contrast);
    layout->addWidget(m_typography);

    setValues(values);
    // Needed for an empty wording: setValues then has no text to set, so no size change may arrive
    // to give the field its height.
    fitFieldHeight();
}

// Nothing is deleted by hand: each control has this widget or one of its boxes as parent, and Qt
// deletes children with their parent.
TextSettingsItem::~TextSettingsItem() = default;

// Compares with the values last given, not with what the controls show. On the first call m_values
// is empty and so equals nothing, which makes the constructor's call fill everything in.
void TextSettingsItem::setValues(const Values& values)
{
    if (m_values == values)
        return;
    // Stored before any control changes, so index() already answers with the new place if a signal
    // goes out during the update.
    m_values = values;
    const PreviewTextConfig& config = values.config;

    const AppLocalizations& l10n = AppLocalizations::current();
    m_heading->setText(l10n.textLabel(values.index + 1));
    // The limit goes in first, as the wording below is cut to it.
    m_field->setMaxLength(values.maxWordingLength);
    // The number is written the way the app's language does it, not the system's: 10000 reads
    // 10,000 in English.
    m_cutNotice->setText(l10n.textCut().arg(QLocale(l10n.language()).toString(values.maxWordingLength)));
    // The owner keeps wordings within the limit; one that is not is cut rather than laid out whole.
    m_wording = m_field->bounded(config.text());
    // Setting the wording moves the cursor to the start and clears the undo history.
    if (m_field->toPlainText() != m_wording) {
        // m_wording already holds this text, so the textChanged that follows finds no difference
        // in reportWording and is not reported as an edit.
        m_field->setPlainText(m_wording);
        m_cutNotice->hide();
    }
    m_deleteButton->setVisible(values.canDelete);
    m_field->setAccessibleName(m_heading->text());

    // The slider can only stand at the nearest step, while the field gets the exact ratio: 0.333
    // puts the slider at step 31, which is 0.33.
    m_fontSizeSlider->showStep(fontSizeStep(config.fontSizeRatio()));
    m_fontSizeField->showSize(config.fontSizeRatio(), values.referenceWidth);
    m_fontSizeField->setToolTip(values.hasBackgroundImage ? l10n.fontSizeAtImageSize()
                                                          : l10n.fontSizeAtCardSize());

    m_fontWeightValue->setText(QString::number(config.fontWeight()));
    QFont weightFont = font();
    // The number is drawn in the weight it names. QFont takes weights from 1 to 1000, so only the
    // font is clamped; the label's text keeps the config's figure.
    weightFont.setWeight(QFont::Weight(std::clamp(config.fontWeight(), 1, 1000)));
    m_fontWeightValue->setFont(weightFont);
    m_fontWeightSlider->showStep(fontWeightStep(config.fontWeight()));

    m_centerRow->setVisible(values.hasBackgroundImage);
    m_fontColorButton->setColor(config.fontColor());
    m_fontColorButton->setEyedropperEnabled(values.hasBackgroundImage);
    m_outlineColorButton->setEyedropperEnabled(values.hasBackgroundImage);

    m_outlineWidthValue->setText(outlineWidthText(config.outlineWidth()));
    m_outlineWidthSlider->showStep(outlineWidthStep(config.outlineWidth()));
    m_outlineColorButton->setColor(config.outlineColor());
    m_typography->setTypography(config.typography());

    m_contrast->setVisible(values.contrast.has_value());
    if (values.contrast) {
        // Judged on the unrounded ratio; exactly 3.0 does not count as low.
        const bool low = *values.contrast < minimumContrast;
        const QString figure = contrastText(*values.contrast);
        m_contrast->setText(low ? l10n.lowContrast().arg(figure) : l10n.contrastOverImage().arg(figure));
        QPalette palette = m_contrast->palette();
        palette.setColor(QPalette::WindowText, low ? AppTheme::error() : AppTheme::onSurfaceVariant());
        m_contrast->setPalette(palette);
        // Gives the verdict in a form that can be read without parsing the translated text.
        m_contrast->setProperty("lowContrast", low);
    }
}

// Runs on every textChanged of the field, including those setValues causes, and lets only a real
// difference from m_wording through.
void TextSettingsItem::reportWording()
{
    const QString wording = m_field->toPlainText();
    if (wording == m_wording)
        return;
    // Must come before the signal: the owner may answer at once through setValues, which sets
    // m_wording itself, and a later assignment would overwrite that.
    m_wording = wording;
    // Strictly shorter: at a limit of 100, a wording of 100 units keeps the notice and one of 99
    // hides it.
    if (wording.size() < m_field->maxLength())
        m_cutNotice->hide();
    emit textChanged(wording);
}

void TextSettingsItem::fitFieldHeight()
{
    // The plain-text layout measures its height in lines; the field grows to three and scrolls beyond.
    const int lines =
        std::clamp(int(m_field->document()->documentLayout()->documentSize().height()), 1, maximumFieldLines);
    // The document's margin counts above and below the text. With a margin of 4 and a line spacing
    // of 16, two lines give 32 + 8 + 2 = 42 pixels.
    const int margin = int(std::ceil(2 * m_field->document()->documentMargin()));
    m_field->setFixedHeight(lines * m_field->fontMetrics().lineSpacing() + margin + 2);
}

// The text was filled in by setValues; the notice goes again when the wording gets shorter than
// the limit or is replaced from outside.
void TextSettingsItem::showCut()
{
    m_cutNotice->show();
}

// Ratio 0.11 gives step 9, and fontSizeRatio(9) gives 0.11 back. Ratios outside the range land on
// an end: 0.8 would be step 78 and becomes 48.
int TextSettingsItem::fontSizeStep(double ratio)
{
    return std::clamp(int(std::lround((ratio - 0.02) * 100)), 0, fontSizeSteps);
}

// Does not clamp, unlike fontWeight: the caller passes a step from 0 to 48.
double TextSettingsItem::fontSizeRatio(int step)
{
    // (step + 2) / 100 rather than 0.02 + step × 0.01, so that 0.11 comes out as 0.11.
    return (step + 2) / 100.0;
}

// Rounds to the nearest hundred, halves upwards: 449 gives step 3 (400), 450 gives step 4 (500). A
// weight of 950 would be step 9 and is held at 8.
int TextSettingsItem::fontWeightStep(int weight)
{
    return std::clamp(int(std::lround(weight / 100.0)) - 1, 0, fontWeightSteps);
}

int TextSettingsItem::fontWeight(int step)
{
    return (std::clamp(step, 0, fontWeightSteps) + 1) * 100;
}

// A width of 1.24 gives step 12; negative widths end at 0 and widths above 5 at step 50.
int TextSettingsItem::outlineWidthStep(double width)
{
    return std::clamp(int(std::lround(width * 10)), 0, outlineWidthSteps);
}

double TextSettingsItem::outlineWidth(int step)
{
    // Division gives the double closest to the decimal: 3 / 10.0 is 0.3, whereas 3 * 0.1 comes out
    // slightly above it.
    return step / 10.0;
}

QString TextSettingsItem::contrastText(double ratio)
{
    // Rounding down keeps figure and warning in agreement: 2.97 counts as low and reads 2.9:1,
    // where ordinary rounding would print 3.0:1 beside the warning.
    return QString::number(std::floor(ratio * 10) / 10.0, 'f', 1) + QStringLiteral(":1");
}

QString TextSettingsItem::outlineWidthText(double width)
{
    // Rounded by the same rule as outlineWidthStep, so within the slider's range the text and the
    // handle agree: 0.25 reads 0.3 and sits at step 3.
    return QString::number(std::lround(width * 10) / 10.0, 'f', 1);
}
