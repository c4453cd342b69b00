#pragma once

#include "app/ui/modal_sheet.h"

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::members {

/// Every request about one member, live, newest first (a request without a time counts
/// as now). It has no buttons: a click beside it or Escape closes it.
class UserHistoryDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    UserHistoryDialog(QWidget *anchor, const QString &uid, const QString &displayName);

    QString title() const { return m_title; }
    ui::LiveListModel *entries() const { return m_model; }
    ui::CardListView *list() const { return m_list; }

private:
    QString m_title;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
};

} // namespace veltora::members
