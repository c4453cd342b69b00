#pragma once

#include "app/ui/modal_sheet.h"

#include <QPointer>

class QPlainTextEdit;
class QPushButton;

namespace veltora::dashboard {

class AdminDashboard;

/// "ÇALIŞMA NOTLARIM": the signed-in staff member's free-text notes, kept in
/// `adminQuickNotes` of the profile document.
class QuickNotesDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    static constexpr int kMaxLines = 12;

    /// Reads the notes, then opens the dialog over the dashboard while it is shown.
    static void open(AdminDashboard *dashboard);

    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *saveButton() const { return m_save; }
    /// Stores the trimmed text; closes on success, keeps the text and says so on failure.
    void save();

private:
    QuickNotesDialog(AdminDashboard *dashboard, const QString &uid, const QString &notes);
    void fitEditor();

    QPointer<AdminDashboard> m_dashboard;
    QString m_uid;
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace veltora::dashboard
