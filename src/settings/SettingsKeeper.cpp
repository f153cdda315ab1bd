#include "SettingsKeeper.h"

namespace lupix::settings {

void SettingsKeeper::Resume(const std::optional<RememberedState>& kept)
{
    remembering_ = true;
    saved_ = kept;
}

void SettingsKeeper::Start(const RememberedState& now)
{
    remembering_ = true;
    Save(now);
}

void SettingsKeeper::Stop()
{
    remembering_ = false;
    saved_.reset();
    storage_.Remove();
}

void SettingsKeeper::Update(const RememberedState& now)
{
    if (remembering_ && saved_ != now)
        Save(now);
}

void SettingsKeeper::Save(const RememberedState& now)
{
    if (storage_.Save(WriteSettingsText(now)))
        saved_ = now;
    else
        saved_.reset();
}

} // namespace lupix::settings
