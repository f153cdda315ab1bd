/*
 * Builds Qt actions from a menu model once, then copies the model's state onto them at each sync.
 * Build records the action of each item in a map, and the sync steps find it there, so the model
 * has to keep the items it was built with. A chosen action runs its item through the runner and
 * then syncs, which replaces the mark Qt toggled by itself.
 */
#include "MenuView.h"

#include "lens/MenuAccelerators.h"

#include <QActionGroup>

namespace lupix::widgets {

MenuView::MenuView(components::TMenuItem& model, QWidget* parent, Runner run)
    : model_(model)
    , run_(std::move(run))
    , menu_(new QMenu(parent))
{
    Build(model_, *menu_);
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { Sync(); });
    Sync();
}

void MenuView::Build(components::TMenuItem& level, QMenu& menu)
{
    std::vector<std::string> captions;
    for (const auto& item : level.Items())
        captions.push_back(item->Caption);
    // Worked out over the whole level at once, separators included, so that shown[i] belongs to
    // item i.
    const std::vector<std::string> shown = lens::WithAutomaticAccelerators(captions);

    // One exclusive group per radio group number of this level, so that Qt draws dots.
    std::map<int, QActionGroup*> radioGroups;
    for (std::size_t i = 0; i < level.Items().size(); ++i) {
        components::TMenuItem& item = *level.Items()[i];
        QAction* action = nullptr;
        if (item.IsSeparator()) {
            action = menu.addSeparator();
        } else if (!item.Items().empty()) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(shown[i]));
            Build(item, *submenu);
            action = submenu->menuAction();
        } else {
            action = menu.addAction(QString::fromStdString(shown[i]));
            if (!item.shortCut.empty()) {
                // Only while the menu is open: closed, the window's own key handling runs it.
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortCut)));
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            if (item.radioItem) {
                // A group is made only for a number not seen yet: radio items numbered 1, 1, 2
                // give two groups, both owned by this menu.
                auto [group, added] = radioGroups.try_emplace(item.groupIndex, nullptr);
                if (added) {
                    group->second = new QActionGroup(&menu);
                    // Lets a group have no checked item at all, as the model may leave it.
                    group->second->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                group->second->addAction(action);
            }
            // The lambda holds a reference to the item and the view's pointer, so both must still
            // exist whenever the action fires.
            QObject::connect(action, &QAction::triggered, &menu, [this, &item] {
                run_([&item] { item.Click(); });
                Sync();
            });
        }
        actions_[&item] = action;
    }
}

void MenuView::SyncCaptions(const components::TMenuItem& level)
{
    std::vector<std::string> captions;
    for (const auto& item : level.Items())
        captions.push_back(item->Caption);
    const std::vector<std::string> shown = lens::WithAutomaticAccelerators(captions);
    for (std::size_t i = 0; i < level.Items().size(); ++i) {
        const components::TMenuItem& item = *level.Items()[i];
        if (item.IsSeparator())
            continue;
        // at() throws std::out_of_range for an item that joined the model after Build.
        QAction* action = actions_.at(&item);
        const QString text = QString::fromStdString(shown[i]);
        if (action->text() != text)
            action->setText(text);
        if (!item.Items().empty())
            SyncCaptions(item);
    }
}

void MenuView::Sync()
{
    SyncCaptions(model_);
    for (auto [item, action] : actions_) {
        action->setVisible(item->visible);
        action->setEnabled(item->enabled);
        if (item->IsSeparator() || !item->Items().empty())
            continue;
        // Only a marked item shows the place for a mark, as a plain menu does.
        action->setCheckable(item->Checked() || item->radioItem);
        // Comes after setCheckable, as Qt checks only checkable actions.
        action->setChecked(item->Checked());
    }
}

} // namespace lupix::widgets
