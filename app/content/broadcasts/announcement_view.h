/*
 * Declares the broadcast screen widget. Public accessors expose the form's controls, live models
 * and lists, and the action methods can be called just as the buttons call them. Private members
 * hold the form's current choices, the layout state cached by placeHeaderTiles, and the child
 * widgets the constructor builds. Only the form header is included, because BroadcastForm is
 * returned by value and its kind constants set m_kind. The other types are forward-declared.
 */
#pragma once

#include "app/content/broadcasts/broadcast_form.h"

#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QScrollArea;

namespace veltora::ui {
class AdminDropdown;
class AdminPrimaryButton;
class AdminTextField;
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

class BroadcastNoticeTile;
struct BroadcastTemplate;

/// The module screen "Duyuru Yönetimi": the form that publishes a home-screen
/// announcement, a chat announcement, a flash alert or a staff announcement (the first
/// three followed by a push to the topic "announcements"), the live flash alerts and
/// announcements with their actions, and the newest staff announcement.
class AnnouncementView : public QWidget
{
    Q_OBJECT

public:
    explicit AnnouncementView(QWidget *parent = nullptr);
    ~AnnouncementView() override;

    /// The form as it would be sent now.
    BroadcastForm form() const;
    // True from the moment a send starts until its write fails or it finishes.
    bool isSending() const { return m_sending; }

    ui::AdminDropdown *kindMenu() const { return m_kindMenu; }
    ui::AdminDropdown *colorMenu() const { return m_colorMenu; }
    ui::AdminDropdown *expiryMenu() const { return m_expiryMenu; }
    ui::AdminDropdown *targetMenu() const { return m_targetMenu; }
    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *messageField() const { return m_message; }
    ui::AdminTextField *linkTextField() const { return m_linkText; }
    ui::AdminTextField *linkUrlField() const { return m_linkUrl; }
    ui::AdminPrimaryButton *sendButton() const { return m_send; }
    // Returns nullptr when the index has no chip.
    QWidget *templateChip(int index) const;
    ui::LiveListModel *urgentAlerts() const { return m_urgentModel; }
    ui::LiveListModel *announcements() const { return m_announcementModel; }
    ui::CardListView *urgentAlertList() const { return m_urgentList; }
    ui::CardListView *announcementList() const { return m_announcementList; }
    BroadcastNoticeTile *noticeTile() const { return m_notice; }

    /// Sends the form (the send button).
    void broadcast();
    // Fills the fields and the kind from the template and shows a notice. It does not send.
    void applyQuickTemplate(const BroadcastTemplate &quickTemplate);
    void extendTime(const QString &announcementId);
    // collection names the store collection that holds documentId. Each live list passes its own.
    void deleteBroadcast(const QString &collection, const QString &documentId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeaderRow(QWidget *parent);
    QWidget *buildForm();
    QWidget *buildLiveSection();
    ui::CardListView *buildLiveList(ui::LiveListModel *model, const QString &collection,
                                    const QString &icon, const QColor &accent, bool extendable);
    void updateKindRow();
    void setSending(bool sending);
    void relayout();
    void placeHeaderTiles(int width);

    // The default kind is home, so the expiry menu starts out visible.
    QString m_kind = BroadcastForm::kHome;
    QString m_color = QStringLiteral("red");
    QString m_target = QStringLiteral("all");
    // Must match the expiry menu's starting value "24", or form() would report a duration the menu
    // does not show.
    int m_expiryHours = 24;
    bool m_sending = false;

    QScrollArea *m_scroll = nullptr;
    QGridLayout *m_headerGrid = nullptr;
    // Fixed order info tile, notice, info tile. placeHeaderTiles lays out the tiles in this order.
    QList<QWidget *> m_headerTiles;
    BroadcastNoticeTile *m_notice = nullptr;
    QBoxLayout *m_body = nullptr;
    QWidget *m_formCard = nullptr;
    QWidget *m_liveSection = nullptr;
    // Starts at -1 so the first placeHeaderTiles call never matches the cache and always places
    // the tiles.
    int m_placedWidth = -1;
    bool m_placedExpanded = false;

    ui::AdminDropdown *m_kindMenu = nullptr;
    ui::AdminDropdown *m_colorMenu = nullptr;
    ui::AdminDropdown *m_expiryMenu = nullptr;
    ui::AdminDropdown *m_targetMenu = nullptr;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_message = nullptr;
    ui::AdminTextField *m_linkText = nullptr;
    ui::AdminTextField *m_linkUrl = nullptr;
    QWidget *m_linkRow = nullptr;
    ui::AdminPrimaryButton *m_send = nullptr;
    QList<QWidget *> m_templateChips;

    // Has no accessor. Its deliveries only drive the notice tile.
    ui::LiveListModel *m_staffModel = nullptr;
    ui::LiveListModel *m_urgentModel = nullptr;
    ui::LiveListModel *m_announcementModel = nullptr;
    ui::CardListView *m_urgentList = nullptr;
    ui::CardListView *m_announcementList = nullptr;
};

} // namespace veltora::content
