#include "AboutWindow.h"

#include "about/AboutBackground.h"
#include "about/Addresses.h"
#include "about/Credits.h"
#include "components/Components.h"
#include "desktop/QtBitmap.h"
#include "localisation/TranslateForm.h"
#include "version/VersionDigits.h"
#include "widgets/DesignLook.h"
#include "widgets/Labels.h"
#include "widgets/Links.h"
#include "x11/KeyShape.h"

#include <QApplication>
#include <QBitmap>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <set>

namespace lupix::widgets {

namespace {

constexpr int W = about::kAboutWidth;
constexpr int H = about::kAboutHeight;
const QRect kMemoRect(232, 176, 193, 129);
constexpr int kF3Key = Qt::Key_F3;
// The close button's string number. The program's own strings have none: translated with
// them, the button is left without a hint.
constexpr std::int32_t kCloseButtonTag = 65002;
// About a second: 51 steps of 20 ms.
constexpr std::chrono::milliseconds kReleaseDelay { 1020 };

// The windows that are shown or counting down to their release.
std::set<TTMyAbout*>& LiveWindows()
{
    static std::set<TTMyAbout*> windows;
    return windows;
}

using widgets::DesignFont;
using widgets::FontStyle;
using widgets::PointsToPixels;

int DevicePixels(int units, qreal scale) { return static_cast<int>(std::lround(units * scale)); }

QFont TitleFont() { return DesignFont(PointsToPixels(28), FontStyle::Bold); }

widgets::ClickableLabel* TextLabel(QWidget* parent, const QString& text, QPoint place, const QFont& font)
{
    auto* label = new widgets::ClickableLabel(text, parent);
    label->setFont(font);
    label->move(place);
    label->adjustSize();
    return label;
}

widgets::ClickableLabel* LinkLabel(QWidget* parent, const QString& text, QPoint place, int pixels)
{
    widgets::ClickableLabel* label = TextLabel(parent, text, place, DesignFont(pixels, FontStyle::Underlined));
    widgets::SetTextColour(*label, Qt::blue);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

widgets::ClickableLabel* Picture(QWidget* parent, const QString& resource, const QRect& place)
{
    auto* label = new widgets::ClickableLabel(parent);
    label->setGeometry(place);
    // At its design size in the window's units; the icon takes the @2x twin where the screen
    // has the pixels for it.
    const QSize designSize = QPixmap(resource).size();
    label->setPixmap(QIcon(resource).pixmap(designSize, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

const char* const kWarning = "Warning: this program is protected by copyright law and international treaties. "
                             "Unauthorised copying or distribution of this program, or of any part of it, may "
                             "result in severe civil and criminal penalties and will be prosecuted to the maximum "
                             "extent possible under the law.";

} // namespace

struct AboutControl {
    enum class Kind { Picture, Label, ListBox, Memo, Timer };

    const char* name;
    Kind kind;
    std::int32_t tag;
    QObject* object; // null for Image1, the window's own picture
};

namespace {

// The control as a component of `form`, with the texts its widget shows.
void AddComponent(components::TForm& form, const AboutControl& control)
{
    const auto* widget = qobject_cast<const QLabel*>(control.object);
    switch (control.kind) {
    case AboutControl::Kind::Picture:
        form.Add<components::TImage>(control.name, control.tag).Hint
            = widget != nullptr ? widget->toolTip().toStdString() : std::string();
        break;
    case AboutControl::Kind::Label: {
        auto& label = form.Add<components::TLabel>(control.name, control.tag);
        label.Caption = widget->text().toStdString();
        label.Hint = widget->toolTip().toStdString();
        break;
    }
    case AboutControl::Kind::ListBox:
        form.Add<components::TListBox>(control.name, control.tag);
        break;
    case AboutControl::Kind::Memo:
        form.Add<components::TMemo>(control.name, control.tag);
        break;
    case AboutControl::Kind::Timer:
        form.Add<components::TTimer>(control.name, control.tag);
        break;
    }
}

// Puts the texts of `component` back into the control's widget.
void TakeTexts(const components::TComponent& component, const AboutControl& control)
{
    auto* widget = qobject_cast<QLabel*>(control.object);
    if (widget == nullptr)
        return;
    if (const auto* label = dynamic_cast<const components::TLabel*>(&component)) {
        widget->setText(QString::fromStdString(label->Caption));
        widget->setToolTip(QString::fromStdString(label->Hint));
    } else if (const auto* image = dynamic_cast<const components::TImage*>(&component)) {
        widget->setToolTip(QString::fromStdString(image->Hint));
    }
}

} // namespace

TTMyAbout::TTMyAbout()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    LiveWindows().insert(this);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(W, H);
    setFont(DesignFont());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(W / 2, H / 2));
    BuildControls();
    FormCreate();
}

TTMyAbout::~TTMyAbout() { LiveWindows().erase(this); }

void TTMyAbout::BuildControls()
{
    logo_ = Picture(this, QStringLiteral(":/about-logo.png"), QRect(16, 16, 137, 49));
    buildLine_ = TextLabel(this, QStringLiteral("Build: "), QPoint(136, 172), font());
    webLink_ = LinkLabel(this, QString::fromUtf8(about::kMakerWebAddress), QPoint(24, 256), 13);
    mailLink_ = LinkLabel(this, QString::fromUtf8(about::kMakerMail), QPoint(24, 280), 13);
    description_ = TextLabel(this, QStringLiteral("Description"), QPoint(24, 192), DesignFont(13));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setFixedSize(201, 57);
    copyright_ = TextLabel(this, QString(), QPoint(48, 312), DesignFont(12));
    showAuthors_ = LinkLabel(this, QStringLiteral("Show Authors"), QPoint(360, 152), 11);
    showAuthors_->hide();
    secondWebLink_ = LinkLabel(this, QString::fromUtf8(about::kSecondWebAddress), QPoint(24, 232), 13);
    secondWebLink_->hide();
    closeButton_ = Picture(this, QStringLiteral(":/about-close.png"), QRect(400, 8, 25, 25));
    closeButton_->setToolTip(QStringLiteral("Close Window"));
    // Cut by the window's right edge, as designed.
    seal_ = Picture(this, QStringLiteral(":/about-seal.png"), QRect(376, 304, 80, 29));
    seal_->setCursor(Qt::PointingHandCursor);

    for (widgets::ClickableLabel* link : { webLink_, mailLink_, secondWebLink_ })
        link->onClick = [link] { widgets::OpenLinkLabel(*link); };
    showAuthors_->onClick = [this] { Label6Click(); };
    closeButton_->onClick = [this] { FormHide(); };
    seal_->onClick = [this] { widgets::OpenDocument(this, about::kQualityPage); };

    creditsRoles_ = new QListWidget(this);
    creditsRoles_->setGeometry(144, 208, 121, 97);
    for (std::string_view role : about::kCreditsRoles)
        creditsRoles_->addItem(QString::fromUtf8(role.data(), static_cast<int>(role.size())));
    creditsRoles_->hide();

    warning_ = new QPlainTextEdit(QString::fromUtf8(kWarning), this);
    warning_->setGeometry(kMemoRect);
    warning_->setFrameShape(QFrame::NoFrame);
    warning_->setReadOnly(true);
    warning_->setEnabled(false);
    warning_->setFont(DesignFont());
    warning_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = warning_->palette();
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, QColor(254, 251, 240));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    warning_->setPalette(palette);

    for (const AboutControl& control : Controls())
        if (control.object != nullptr)
            control.object->setObjectName(QLatin1String(control.name));

    creditsTimer_.setInterval(55);
    QObject::connect(&creditsTimer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
    splashTimer_.setInterval(3000);
    splashTimer_.setSingleShot(true);
    // A coarse timer may fire up to a twentieth early; the splash stays its three seconds.
    splashTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&splashTimer_, &QTimer::timeout, this, [this] {
        splashTimer_.stop();
        FormHide();
    });
    // A dismissed window is kept, hidden, for about a second before it releases itself; a
    // credits roll goes on meanwhile and moves the offset the next window starts from.
    releaseTimer_.setInterval(kReleaseDelay);
    releaseTimer_.setSingleShot(true);
    QObject::connect(&releaseTimer_, &QTimer::timeout, this, &QObject::deleteLater);
}

std::vector<AboutControl> TTMyAbout::Controls()
{
    using Kind = AboutControl::Kind;
    return {
        { "Image1", Kind::Picture, 0, nullptr },
        { "Image2", Kind::Picture, 0, logo_ },
        { "Label2", Kind::Label, 0, buildLine_ },
        { "Label3", Kind::Label, 0, webLink_ },
        { "Label4", Kind::Label, 0, mailLink_ },
        { "Label1", Kind::Label, 0, description_ },
        { "Copyright", Kind::Label, 0, copyright_ },
        { "Label6", Kind::Label, 0, showAuthors_ },
        { "Label5", Kind::Label, 0, secondWebLink_ },
        { "Image3", Kind::Picture, kCloseButtonTag, closeButton_ },
        { "Image5", Kind::Picture, 0, seal_ },
        { "ListBox1", Kind::ListBox, 0, creditsRoles_ },
        { "Memo1", Kind::Memo, 0, warning_ },
        { "Timer1", Kind::Timer, 0, &creditsTimer_ },
        { "Timer2", Kind::Timer, 0, &splashTimer_ },
        { "Timer3", Kind::Timer, 0, &releaseTimer_ },
    };
}

void TTMyAbout::FormCreate()
{
    // The picture has a pixel for every device pixel, so that text and edges drawn into it
    // stay sharp at any scale; its painters still work in the window's units.
    const qreal scale = devicePixelRatioF();
    raster::Bitmap background;
    about::PaintAboutBackground(background, scale);
    picture_ = desktop::ToQImage(background);
    picture_.setDevicePixelRatio(scale);
    // The shape goes to X in device pixels where it can: a mask given to Qt would be scaled
    // up from the window's units, with corners in steps of that many pixels.
    x11::XDisplay* display = x11::ApplicationDisplay();
    if (display == nullptr || !x11::ShapeOutsideKey(display, winId(), background, about::kAboutKeyColor)) {
        const QRgb navy = qRgb(about::kAboutKeyColor.red, about::kAboutKeyColor.green, about::kAboutKeyColor.blue);
        setMask(QBitmap::fromImage(picture_.createMaskFromColor(navy, Qt::MaskInColor)));
    }

    PaintCredits();

    const std::string digits = version::GetFileVersionDigits(QCoreApplication::applicationFilePath().toStdString());
    buildLine_->setText(QStringLiteral("Build: ") + QString::fromStdString(version::FormatVersionDigits(digits)));
    buildLine_->adjustSize();
}

void TTMyAbout::PaintCredits()
{
    const qreal scale = devicePixelRatioF();
    credits_ = QImage(
        DevicePixels(about::kCreditsWidth, scale), DevicePixels(about::kCreditsHeight, scale), QImage::Format_RGB32);
    credits_.setDevicePixelRatio(scale);
    credits_.fill(QColor(255, 251, 240));
    QPainter painter(&credits_);
    painter.setPen(Qt::black);
    const QFont bold = DesignFont(PointsToPixels(9), FontStyle::Bold);
    const QFont regular = DesignFont(PointsToPixels(9));
    const QString author
        = QString::fromUtf8(about::kCreditsAuthor.data(), static_cast<int>(about::kCreditsAuthor.size()));
    for (int i = static_cast<int>(about::kCreditsRoles.size()) - 1; i >= 0; --i) {
        const std::string_view role = about::kCreditsRoles[static_cast<std::size_t>(i)];
        painter.setFont(bold);
        painter.drawText(QRect(5, about::kCreditsLineHeight * i, about::kCreditsWidth - 5, 15),
            Qt::AlignLeft | Qt::AlignTop,
            QString::fromUtf8(role.data(), static_cast<int>(role.size())) + QLatin1Char(':'));
        painter.setFont(regular);
        painter.drawText(QRect(30, about::kCreditsLineHeight * i + 15, about::kCreditsWidth - 30, 15),
            Qt::AlignLeft | Qt::AlignTop, author);
    }
}

void TTMyAbout::Translate()
{
    // The form is filled from the widgets as they are, so that what the translation leaves
    // alone comes back unchanged.
    const std::vector<AboutControl> controls = Controls();
    components::TForm form;
    form.Caption = windowTitle().toStdString();
    for (const AboutControl& control : controls)
        AddComponent(form, control);
    localisation::TranslateForm(form);
    setWindowTitle(QString::fromStdString(form.Caption));
    for (std::size_t i = 0; i < controls.size(); ++i)
        TakeTexts(*form.Components()[i], controls[i]);
}

void TTMyAbout::ApplyAboutInfo(const TAboutInfo& info)
{
    QPainter painter(&picture_);
    if (info.AppIcon != nullptr && !info.AppIcon->isNull())
        painter.drawPixmap(W - static_cast<int>(info.AppIcon->deviceIndependentSize().width()) - 20, 60, *info.AppIcon);

    titleText_ = QLatin1Char(' ') + QString::fromStdString(info.ProductName) + QLatin1Char(' ');
    setWindowTitle(titleText_);
    const QFontMetrics metrics(TitleFont());
    const int cx = metrics.horizontalAdvance(titleText_);
    const int cy = metrics.height();
    // The plate: a silver rim around the black box of the text.
    painter.setPen(Qt::black);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRoundedRect(QRectF((W - cx) / 2 - 3 + 0.5, 82 + 0.5, cx + 6 - 1, cy + 6 - 1), 5, 5);
    painter.end();
    titleRect_ = QRect(QPoint((W - cx) / 2, 82), QPoint((W + cx) / 2 - 1, cy + 88 - 1));
    DrawTitle(Qt::yellow);

    buildLine_->move((W - cx) / 2, buildLine_->y());
    copyright_->setText(QString::fromStdString(info.RightsNotice));
    copyright_->adjustSize();
    description_->setText(QString::fromStdString(info.Description));
    if (!info.BuildText.empty()) {
        buildLine_->setText(QString::fromStdString(info.BuildText));
        buildLine_->adjustSize();
    }
    secondWebLink_->setVisible(info.ShowSecondLink);
    if (info.ScrollCredits)
        creditsTimer_.start();
    warning_->setVisible(!info.ScrollCredits);
    titleLink_ = info.WebAddress;
    update();
}

void TTMyAbout::DrawTitle(const QColor& colour)
{
    QPainter painter(&picture_);
    painter.setFont(TitleFont());
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    painter.drawText(QPoint(titleRect_.left(), 85 + QFontMetrics(TitleFont()).ascent()), titleText_);
    update(titleRect_.adjusted(0, 0, 0, 6));
}

bool TTMyAbout::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    endModal_ = [&loop] { loop.quit(); };
    show();
    raise();
    activateWindow();
    releaseTimer_.stop(); // FormShow
    if (!dismissed_)
        loop.exec();
    endModal_ = nullptr;
    return true;
}

void TTMyAbout::MakeSplash()
{
    closeButton_->hide();
    splashTimer_.start();
}

void TTMyAbout::FormHide()
{
    if (dismissed_)
        return;
    dismissed_ = true;
    hide();
    if (endModal_)
        endModal_();
    releaseTimer_.start();
}

void TTMyAbout::Label6Click()
{
    creditsClipped_ = true;
    warning_->hide();
    creditsTimer_.start();
    showAuthors_->hide();
}

void TTMyAbout::Timer1Timer()
{
    const about::CreditsFrame frame = about::CreditsFrameAt(about::StepCredits());
    QPainter painter(&picture_);
    if (creditsClipped_) {
        QPainterPath box;
        box.addRoundedRect(QRectF(kMemoRect.left(), kMemoRect.top(), 193, 129), 5, 5);
        painter.setClipPath(box);
    }
    const QPoint boxCorner = kMemoRect.topLeft();
    const qreal scale = credits_.devicePixelRatio();
    for (const about::CreditsCopy& copy : { frame.end, frame.start }) {
        // The credits' rows are counted in the window's units, the image's in device pixels.
        QImage rows = credits_.copy(
            0, DevicePixels(copy.sourceTop, scale), credits_.width(), DevicePixels(about::kCreditsVisibleRows, scale));
        rows.setDevicePixelRatio(scale);
        painter.drawImage(boxCorner + QPoint(0, copy.destinationTop), rows);
    }
    painter.end();
    update(kMemoRect);
}

void TTMyAbout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void TTMyAbout::mousePressEvent(QMouseEvent* event)
{
    if (!titleLink_.empty() && titleRect_.contains(event->position().toPoint()))
        widgets::OpenDocument(this, titleLink_);
    else
        FormHide();
}

void TTMyAbout::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !titleLink_.empty() && titleRect_.contains(event->position().toPoint());
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    DrawTitle(overLink ? QColor(0, 255, 255) : QColor(255, 255, 0));
}

void TTMyAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == kF3Key)
        Label6Click();
    if (event->key() == Qt::Key_Escape)
        FormHide();
}

void TTMyAbout::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hiding by the system's hand dismisses too; FormHide's own hide() comes back here once
    // the window counts as dismissed and changes nothing.
    FormHide();
}

void TTMyAbout::closeEvent(QCloseEvent* event)
{
    event->accept();
    FormHide();
}

bool ShowAbout(const TAboutInfo& info)
{
    auto* window = new TTMyAbout; // releases itself after dismissal
    if (info.TranslateWindow)
        window->Translate();
    window->ApplyAboutInfo(info);
    return window->ShowModal();
}

bool ShowSplash(const TAboutInfo& info)
{
    auto* window = new TTMyAbout; // releases itself after dismissal
    window->MakeSplash();
    window->ApplyAboutInfo(info);
    window->ShowModal();
    return true;
}

int LiveAboutWindows() { return static_cast<int>(LiveWindows().size()); }

void DestroyAboutWindows()
{
    const std::set<TTMyAbout*> windows = LiveWindows();
    for (TTMyAbout* window : windows)
        delete window;
}

} // namespace lupix::widgets
