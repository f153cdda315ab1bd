#include "SettingsKeeper.h"

namespace lupix::settings {

void SettingsKeeper::Resume(const std::optional<RememberedState>& kept)
{
    remembering_ = true;
    written_ = kept;
}

void SettingsKeeper::Start(const RememberedState& now)
{
    remembering_ = true;
    Save(now);
}

void SettingsKeeper::Stop()
{
    remembering_ = false;
    written_.reset();
    storage_.Remove();
}

void SettingsKeeper::Update(const RememberedState& now)
{
    if (remembering_ && written_ != now)
        Save(now);
}

void SettingsKeeper::Save(const RememberedState& now)
{
    // A failure has been said by the storage; the state is tried again once it changes.
    storage_.Save(WriteSettingsText(now));
    written_ = now;
}

} // namespace lupix::settings
