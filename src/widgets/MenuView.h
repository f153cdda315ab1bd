#pragma once

#include "components/Components.h"

#include <QMenu>

#include <functional>
#include <map>

namespace lupix::widgets {

// A Qt pop-up menu that shows a menu model: captions (with automatic accelerators), marks as
// check marks or, for radio items, dots, visibility, and the shortcut text. Choosing an item
// runs the model's Click() through `run`; the model decides every mark, and the view is
// brought up to date before it opens and after every choice.
class MenuView {
public:
    using Runner = std::function<void(const std::function<void()>&)>;

    MenuView(components::TMenuItem& model, QWidget* parent, Runner run);

    QMenu& Menu() { return *menu_; }
    void Sync();

private:
    void Build(components::TMenuItem& level, QMenu& menu);
    // Captions may change while the program runs: each level's are shown again.
    void SyncCaptions(const components::TMenuItem& level);

    components::TMenuItem& model_;
    Runner run_;
    QMenu* menu_; // owned by the parent widget
    std::map<const components::TMenuItem*, QAction*> actions_;
};

} // namespace lupix::widgets
