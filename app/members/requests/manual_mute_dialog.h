#pragma once

#include "app/ui/modal_sheet.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::members {

/// Asks for a mute of a freely chosen number of minutes. "UYGULA" takes a whole decimal
/// number (zero and negative numbers too): it reports the minutes and closes at once.
/// Anything else keeps the dialog open; a number whose end would fall outside the
/// database's times says so in red.
class ManualMuteDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    static inline const QString kTooLongText = QStringLiteral(
        "Bu süre uygulanamaz: bitiş zamanı geçerli tarih aralığının dışında.");

    explicit ManualMuteDialog(QWidget *anchor);

    QLineEdit *minutesField() const { return m_field; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }

    /// The end of a mute of `minutes` from `now`, or an invalid time when it would fall
    /// outside the database's times.
    static QDateTime endOf(qint64 minutes, const QDateTime &now);

signals:
    void muteRequested(qint64 minutes);

private:
    void apply();

    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace veltora::members
