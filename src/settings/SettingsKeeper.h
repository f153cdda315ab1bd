#pragma once

#include "RememberedState.h"
#include "SettingsText.h"

#include <optional>

namespace lupix::settings {

// Where remembered settings are kept between runs.
class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    // Replaces whatever is kept by `text`, all or nothing; false when that failed.
    virtual bool Save(const SettingsText& text) = 0;
    // Keeps nothing any more.
    virtual void Remove() = 0;
};

// Decides when remembered settings are written: while remembering, whenever the state differs
// from what was last written, and never otherwise. A save that fails is tried again at the next
// change, not at every event (a drag updates at every move).
class SettingsKeeper {
public:
    explicit SettingsKeeper(SettingsStorage& storage)
        : storage_(storage)
    {
    }

    bool Remembering() const { return remembering_; }

    // Remembering since an earlier run. `kept` is the state the storage holds, when it holds
    // exactly that; nothing when it holds something else, so that the first update saves.
    void Resume(const std::optional<RememberedState>& kept);
    // The user asked to remember: saves `now` at once.
    void Start(const RememberedState& now);
    // The user asked to forget: the storage is emptied, and nothing is saved any more.
    void Stop();
    // Something may have changed.
    void Update(const RememberedState& now);

private:
    void Save(const RememberedState& now);

    SettingsStorage& storage_;
    bool remembering_ = false;
    // What the last save wrote, or tried to.
    std::optional<RememberedState> written_;
};

} // namespace lupix::settings
