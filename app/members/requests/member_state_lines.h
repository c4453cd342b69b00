#pragma once

#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/listener_registration.h"

#include <QWidget>

class QLabel;

namespace veltora::members {

/// The live account state of the member a request is about: "E-POSTA: " and a state line
/// (banned, muted with the time left, or active). Nothing is shown while the profile
/// loads or when it does not exist; the two lines keep their place either way.
class MemberStateLines : public QWidget
{
    Q_OBJECT

public:
    explicit MemberStateLines(QWidget *parent = nullptr);

    /// Follows the profile of `uid`; `fallbackEmail` is the request's address.
    void setMember(const QString &uid, const QString &fallbackEmail);
    /// Stops following.
    void clear();

    QLabel *emailLabel() const { return m_email; }
    QLabel *stateLabel() const { return m_state; }

private:
    void showProfile(const firestore::DocumentSnapshot &profile);

    QString m_uid;
    QString m_fallbackEmail;
    ui::ElidedLabel *m_email = nullptr;
    QLabel *m_state = nullptr;
    firestore::ListenerRegistration m_listener;
};

} // namespace veltora::members
