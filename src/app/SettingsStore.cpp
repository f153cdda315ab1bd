#include "SettingsStore.h"

#include "MainWindow.h"
#include "desktop/ShortcutText.h"
#include "lens/KORAzoomform.h"

#include <QEvent>

#include <chrono>
#include <cstdio>

namespace lupix::app {

namespace {

constexpr std::chrono::milliseconds kPlaceSettles { 400 };

} // namespace

SettingsStore::SettingsStore(lens::TKORAzoomform& form, MainWindow& window, std::string path)
    : form_(form)
    , window_(window)
    , file_(std::move(path))
{
    placeSettled_.setSingleShot(true);
    placeSettled_.setInterval(kPlaceSettles);
    QObject::connect(&placeSettled_, &QTimer::timeout, this, [this] { Update(); });
}

SettingsStore::~SettingsStore()
{
    window_.SetAfterEachEvent(nullptr);
    form_.RememberSettings1->onClick = nullptr;
}

void SettingsStore::Restore()
{
    if (file_.Exists()) {
        const desktop::SettingsFile::Contents contents = file_.Read();
        settings::SettingsReading reading = settings::ReadSettingsText(contents.text, desktop::ShortcutTextValid);
        // A file that could not be read at all misses every key: saying why is enough.
        if (contents.text.empty() && !contents.problems.empty())
            reading.ignored.clear();
        reading.ignored.insert(reading.ignored.begin(), contents.problems.begin(), contents.problems.end());
        if (!reading.ignored.empty())
            std::fprintf(stderr, "%s\n", settings::IgnoredSettingsLine(file_.Path(), reading.ignored).c_str());
        form_.ApplySettings(reading.state.lens);
        shortcut_ = reading.state.shortcut;
        if (reading.state.place) {
            window_.move(reading.state.place->x, reading.state.place->y);
            window_.KeepOnAMonitor();
        }
        // A file with something wrong in it is written again at the first chance, whole.
        keeper_.Resume(reading.ignored.empty() ? std::optional(reading.state) : std::nullopt);
        form_.RememberSettings1->SetChecked(keeper_.Remembering());
        window_.Sync();
    }
    Follow();
}

void SettingsStore::Follow()
{
    form_.RememberSettings1->onClick = [this](components::TMenuItem& item) {
        if (keeper_.Remembering())
            keeper_.Stop();
        else
            keeper_.Start(Now());
        // The keeper decides; the mark shows what it does.
        item.SetChecked(keeper_.Remembering());
    };
    window_.SetAfterEachEvent([this] { Update(); });
    window_.installEventFilter(this);
}

bool SettingsStore::SetShortcut(std::string text)
{
    if (!text.empty() && !desktop::ShortcutTextValid(text))
        return false;
    shortcut_ = std::move(text);
    Update();
    return true;
}

void SettingsStore::Update()
{
    // Runs after every event, each move of a drag included: nothing to gather while forgetting.
    if (keeper_.Remembering())
        keeper_.Update(Now());
}

settings::RememberedState SettingsStore::Now() const
{
    const QPoint place = window_.pos();
    return { form_.Settings(), shortcut_, settings::WindowPlace { place.x(), place.y() } };
}

bool SettingsStore::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Move && keeper_.Remembering())
        placeSettled_.start();
    return QObject::eventFilter(watched, event);
}

} // namespace lupix::app
