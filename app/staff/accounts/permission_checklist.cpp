/*
 * Shows one check box per catalogue title under its group label and keeps its own copy of the map
 * in step with the boxes. Each box's toggled handler writes its title into the map and emits
 * changed(). setPermissions() replaces the map, sets the boxes with their signals blocked, and
 * then emits changed() once.
 */
#include "app/staff/accounts/permission_checklist.h"

#include "app/staff/accounts/permission_catalogue.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace veltora::staff {

PermissionChecklist::PermissionChecklist(const QMap<QString, bool> &permissions, bool compact,
                                         QWidget *parent)
    : QWidget(parent)
    , m_permissions(permissions)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // compact only narrows the spacing, the box padding and the font (13 instead of 14).
    column->setSpacing(compact ? 2 : 4);
    const QString boxStyle = QStringLiteral(
                                 "QCheckBox { color: %1; spacing: 10px; padding: %2px 0; }")
                                 .arg(ui::Theme::css(ui::Theme::textSecondary()))
                                 .arg(compact ? 1 : 4);
    bool first = true;
    for (const PermissionCatalogue::Group &group : PermissionCatalogue::groups()) {
        // The gap goes between groups only, never above the first label.
        if (!first)
            column->addSpacing(compact ? 6 : 10);
        first = false;
        auto label = ui::QuestionFormStyle::label(ui::TurkishText::toUpper(group.label),
                                                  ui::Theme::blue(), 11, QFont::ExtraBold, this);
        column->addWidget(label);
        for (const QString &title : group.titles) {
            auto box = new QCheckBox(title, this);
            box->setFont(ui::Theme::bodyFont(compact ? 13 : 14));
            box->setStyleSheet(boxStyle);
            box->setChecked(m_permissions.value(title, false));
            // The title is captured by value, so each handler writes its own key.
            connect(box, &QCheckBox::toggled, this, [this, title](bool ticked) {
                m_permissions.insert(title, ticked);
                emit changed();
            });
            m_boxes.insert(title, box);
            column->addWidget(box);
        }
    }
}

void PermissionChecklist::setPermissions(const QMap<QString, bool> &permissions)
{
    m_permissions = permissions;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // Blocking the box keeps its handler from writing back and emitting changed() once per
        // box; the single emit below stands for the whole change.
        const QSignalBlocker blocker(it.value());
        // A title missing from the new map shows unticked but gains no false entry; keys without a
        // box stay in the map.
        it.value()->setChecked(m_permissions.value(it.key(), false));
    }
    emit changed();
}

} // namespace veltora::staff
