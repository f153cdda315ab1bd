#include "MainWindow.h"

#include "ErrorReport.h"
#include "LensKeys.h"
#include "widgets/DesignLook.h"
#include "widgets/Labels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>

namespace lupix::app {

using widgets::ClickableLabel;
using widgets::ForwardingLabel;

namespace {

const QColor kCream(255, 251, 240);
const QColor kPresetBackground(255, 170, 255);
// The window's outer top-left corner as designed, on the primary monitor.
const QPoint kDesignPlace(58, 316);

QColor ToQColor(raster::ColorRef colour) { return QColor(colour.red, colour.green, colour.blue); }

lens::ShiftState ShiftOf(Qt::MouseButtons buttons)
{
    return { buttons.testFlag(Qt::LeftButton), buttons.testFlag(Qt::RightButton), buttons.testFlag(Qt::MiddleButton) };
}

lens::MouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return lens::MouseButton::Left;
    case Qt::RightButton:
        return lens::MouseButton::Right;
    default:
        return lens::MouseButton::Middle;
    }
}

using widgets::DesignFont;
using widgets::SetTextColour;

} // namespace

MainWindow::MainWindow(lens::TKORAzoomform& form)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , form_(form)
{
    setWindowTitle(QStringLiteral("Lupix"));
    setWindowIcon(QIcon(QStringLiteral(":/lupix.png")));
    setFixedSize(159, 65);
    move(kDesignPlace);
    setFont(DesignFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kCream);
    setPalette(palette);
    setAutoFillBackground(true);
    // The shortcut's lens follows the pointer with no button held; moves reach the form only
    // while a lens is up.
    setMouseTracking(true);
    BuildWidgets();

    repaintTimer_.setInterval(form_.Timer1.interval);
    QObject::connect(&repaintTimer_, &QTimer::timeout, this, [this] {
        Run([this] {
            if (form_.Timer1.onTimer)
                form_.Timer1.onTimer();
        });
    });
    form_.Timer1.onEnabledChange = [this](components::TTimer& timer) {
        if (timer.Enabled())
            repaintTimer_.start(timer.interval);
        else
            repaintTimer_.stop();
    };
    menu_ = std::make_unique<widgets::MenuView>(
        form_.PopupMenu1, this, [this](const std::function<void()>& handler) { Run(handler); });
    Sync();

    // A monitor that goes, or moves away, may take the window out of sight. The check waits
    // for the event loop, by which time Qt knows the new layout.
    auto laterKeepOnAMonitor = [this] { QTimer::singleShot(0, this, [this] { KeepOnAMonitor(); }); };
    auto watch = [this, laterKeepOnAMonitor](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, this, laterKeepOnAMonitor);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, this, watch);
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, laterKeepOnAMonitor);
}

void MainWindow::KeepOnAMonitor()
{
    // Across the seam of two monitors is fine; partly where no monitor shows is not.
    QRegion shown;
    for (const QScreen* screen : QGuiApplication::screens())
        shown += screen->geometry();
    if (QRegion(frameGeometry()).subtracted(shown).isEmpty())
        return;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->geometry().topLeft() + kDesignPlace);
}

void MainWindow::BuildWidgets()
{
    notice_ = new QLabel(QString::fromStdString(form_.Label1.Caption), this);
    notice_->setGeometry(8, 0, 105, 57);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(*notice_, Qt::red);
    notice_->setEnabled(false);
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto presetLabel = [this](components::TLabel& model, int left) {
        auto* label = new ClickableLabel(QString::fromStdString(model.Caption), this);
        label->setGeometry(left, 16, 6, 13);
        label->setToolTip(QString::fromStdString(model.Hint));
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, kPresetBackground);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->onClick = [this, &model] { Run([&model] { model.Click(); }); };
    };
    presetLabel(form_.Label2, 120);
    presetLabel(form_.Label3, 128);
    presetLabel(form_.Label4, 136);

    auto* startHint = new QLabel(QString::fromStdString(form_.Label5.Caption), this);
    startHint->setGeometry(9, 32, 77, 13);
    QFont bold = font();
    bold.setBold(true);
    startHint->setFont(bold);
    startHint->setEnabled(false);
    startHint->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The small "x" in the corner, a press on which starts a drag as on the window.
    auto* dragHandle = new ForwardingLabel(QString::fromStdString(form_.Label6.Caption), this);
    dragHandle->setGeometry(150, 48, 5, 13);
    dragHandle->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColour(*dragHandle, Qt::red);
    dragHandle->onPress = [this](QMouseEvent* event) {
        Run([this, event] { form_.FormMouseDown(ButtonOf(event->button()), ShiftOf(event->buttons())); });
    };
    dragHandle->onMove
        = [this](QMouseEvent* event) { Run([this, event] { form_.FormMouseMove(ShiftOf(event->buttons())); }); };
    dragHandle->onRelease = [this](QMouseEvent* event) {
        Run([this, event] { form_.FormMouseUp(ButtonOf(event->button()), ShiftOf(event->buttons())); });
    };

    sizeField_ = new QLineEdit(this);
    sizeField_->setGeometry(16, 8, 49, 21);
    sizeField_->setMaxLength(form_.Edit1.maxLength);
    sizeField_->setToolTip(QStringLiteral("Diameter, Edgelength"));
    sizeField_->installEventFilter(this);
    // A right click on the field opens the window's menu, as everywhere else on the window.
    sizeField_->setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(sizeField_, &QLineEdit::textEdited, this,
        [this](const QString& text) { Run([this, text] { form_.Edit1.SetText(text.toStdString()); }); });
}

void MainWindow::Run(const std::function<void()>& handler)
{
    // A drag that fails lets go of the pointer and puts the screen back before the error
    // reaches the box.
    ReportErrors(handler);
    Sync();
    if (afterEachEvent_)
        afterEachEvent_();
}

void MainWindow::Sync()
{
    notice_->setVisible(form_.Label1.visible);
    const bool opening = form_.Edit1.visible && !sizeField_->isVisible();
    sizeField_->setVisible(form_.Edit1.visible);
    const QString text = QString::fromStdString(form_.Edit1.Text());
    if (sizeField_->text() != text)
        sizeField_->setText(text);
    SetTextColour(*sizeField_, ToQColor(form_.Edit1.fontColor), QPalette::Text);
    if (opening) {
        // Opened to be typed in: the field takes the keyboard with its text selected.
        sizeField_->setFocus();
        sizeField_->selectAll();
    }
}

void MainWindow::Activate()
{
    raise();
    activateWindow();
}

void MainWindow::SetCursorHidden(bool hidden)
{
    if (hidden == cursorHidden_)
        return;
    cursorHidden_ = hidden;
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    Run([this, event] { form_.FormMouseDown(ButtonOf(event->button()), ShiftOf(event->buttons())); });
}

void MainWindow::ShortcutPressed()
{
    Run([this] { form_.HotkeyPressed(); });
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (form_.LensUp())
        Run([this, event] { form_.FormMouseMove(ShiftOf(event->buttons())); });
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    Run([this, event] { form_.FormMouseUp(ButtonOf(event->button()), ShiftOf(event->buttons())); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The shortcut's lens has the pointer, and the menu would open under it.
    if (form_.HotkeyLensUp())
        return;
    menu_->Menu().popup(event->globalPos());
}

bool MainWindow::LensKeyPressed(const QKeyEvent& event)
{
    if (!form_.LensUp())
        return false;
    const std::optional<lens::LensControl> control = LensControlOfKey(event.key());
    if (event.isAutoRepeat()) {
        // A held + or - goes on stepping the zoom; a held toggle, preset or shortcut counts once.
        if (control == lens::LensControl::ZoomIn || control == lens::LensControl::ZoomOut)
            Run([this, control] { form_.LensControlUsed(*control); });
        return true;
    }
    const Qt::KeyboardModifiers modifiers
        = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (QKeyCombination(modifiers, Qt::Key(event.key())) == lensShortcut_) {
        Run([this] { form_.HotkeyPressed(); });
        return true;
    }
    if (control)
        Run([this, control] { form_.LensControlUsed(*control); });
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (LensKeyPressed(*event))
        return;
    Run([this, event] { form_.FormKeyDown(FormKeyOf(event->key())); });
}

void MainWindow::wheelEvent(QWheelEvent* event)
{
    if (!form_.LensUp()) {
        wheelTurn_ = 0;
        QWidget::wheelEvent(event);
        return;
    }
    // Nothing below the lens scrolls: the window has the pointer, and keeps the wheel.
    event->accept();
    const QPoint turn = event->angleDelta();
    wheelTurn_ += turn.y() != 0 ? turn.y() : turn.x();
    // Shift with the wheel is the size, and away from the user is larger.
    const bool size = event->modifiers().testFlag(Qt::ShiftModifier);
    constexpr int kNotch = 120;
    while (wheelTurn_ >= kNotch || wheelTurn_ <= -kNotch) {
        const bool larger = wheelTurn_ > 0;
        wheelTurn_ += larger ? -kNotch : kNotch;
        const lens::LensControl control = size ? (larger ? lens::LensControl::Grow : lens::LensControl::Shrink)
                                               : (larger ? lens::LensControl::ZoomIn : lens::LensControl::ZoomOut);
        Run([this, control] { form_.LensControlUsed(control); });
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != sizeField_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    if (LensKeyPressed(*static_cast<QKeyEvent*>(event)))
        return true;
    const lens::FormKey key = FormKeyOf(static_cast<QKeyEvent*>(event)->key());
    // The window sees the key before the field does.
    Run([this, key] {
        form_.FormKeyDown(key);
        form_.Edit1KeyDown(form_.Edit1, key);
    });
    // The handlers' keys are theirs alone: the field would pass F1 on to the window, whose
    // handler would run Help a second time.
    return key != lens::FormKey::Other;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Run([this] { form_.FormClose(); });
    event->accept();
    QCoreApplication::quit();
}

} // namespace lupix::app
