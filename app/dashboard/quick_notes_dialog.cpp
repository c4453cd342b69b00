/*
 * Opens a sheet where the signed-in staff member edits their free-text notes and writes them back
 * to their profile document. `open` checks for an account and a database, reads the stored notes
 * asynchronously, and builds the dialog only after the read succeeds and the dashboard still
 * exists. The editor resizes itself on each text change through `fitEditor`. `save` sends the
 * trimmed text as a single-field profile update. On success it closes the sheet and announces this
 * on the dashboard; on failure it leaves the sheet open and shows an error bar.
 */
#include "app/dashboard/quick_notes_dialog.h"

#include "app/services/backends.h"
#include "app/services/error_text.h"

#include "app/services/user_profile_store.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include "app/session/user_profile.h"
#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace veltora::dashboard {

using firestore::FirestoreException;

namespace {

/// A long page of notes.
constexpr int kMaxNotesLength = 20000;

// Shown both when no one is signed in and when no database is configured, since either leaves
// nothing to read from.
QString signedOutMessage()
{
    return QStringLiteral("Bu özelliği kullanmak için oturum açmış olmalısınız.");
}

// The payload holds the single field `adminQuickNotes`; a cleared editor sends an empty string as
// is.
firestore::Map notesFields(const QString &notes)
{
    return {{QStringLiteral("adminQuickNotes"), notes}};
}

} // namespace

void QuickNotesDialog::open(AdminDashboard *dashboard)
{
    const StaffContext staff = dashboard->staffContext();
    // A uid and a database are both required before any read; otherwise a four-second warning
    // appears and no dialog opens.
    if (staff.uid.isEmpty() || !services::Backends::hasDatabase()) {
        ui::TransientMessageBar::show(dashboard, signedOutMessage(),
                                      ui::TransientMessageBar::Kind::Warning, 4000);
        return;
    }
    // The coroutine lambda captures nothing and takes its inputs as parameters. Parameters are
    // copied into the coroutine frame, so they stay valid after `open` returns while the read is
    // still pending.
    auto task = [](QPointer<AdminDashboard> dashboard, QString uid) -> QCoro::Task<void> {
        QString notes;
        try {
            auto read = services::UserProfileStore::read(uid);
            const firestore::DocumentSnapshot snapshot = co_await read;
            notes = session::UserProfile(snapshot.data()).adminQuickNotes();
        } catch (const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Notlar okunamadı:" << e.text();
            co_return;
        }
        // The dashboard may have been destroyed while the read was pending; the QPointer then
        // reads null and the dialog is not built.
        if (!dashboard)
            co_return;
        auto *dialog = new QuickNotesDialog(dashboard, uid, notes);
        // Qualified because the static `open` of this class hides the base class's `open`.
        dialog->ModalSheet::open();
        dialog->m_editor->setFocus();
    };
    task(QPointer<AdminDashboard>(dashboard), staff.uid);
}

QuickNotesDialog::QuickNotesDialog(AdminDashboard *dashboard, const QString &uid,
                                   const QString &notes)
    : ui::ModalSheet(dashboard, dashboard->adminPalette().surface)
    , m_dashboard(dashboard)
    , m_uid(uid)
{
    setObjectName(QStringLiteral("QuickNotesDialog"));
    setSurfaceWidth(560);
    const ui::AdminPalette palette = dashboard->adminPalette();
    auto *title = new QLabel(QStringLiteral("ÇALIŞMA NOTLARIM"));
    title->setFont(ui::Theme::headingFont(18, QFont::Black, 1.2));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textPrimary)));
    body()->addWidget(title);
    auto *line = new QLabel(QStringLiteral("İş akışınız ve programınızla ilgili hatırlatıcıları "
                                           "buraya not alabilirsiniz."));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textSecondary)));
    body()->addWidget(line);

    // The editor is built with the 20000-character limit.
    m_editor = new ui::CappedTextEdit(kMaxNotesLength);
    m_editor->setObjectName(QStringLiteral("quickNotesEditor"));
    m_editor->setPlainText(notes);
    m_editor->setPlaceholderText(QStringLiteral("Notlarınızı yazmaya başlayın..."));
    m_editor->setFont(ui::Theme::bodyFont(14));
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 12px; padding: 8px; }")
            .arg(ui::Theme::css(palette.textPrimary), ui::Theme::css(palette.inputFill),
                 ui::Theme::css(palette.border)));
    // Every edit re-measures the editor, so its height tracks the number of laid-out lines.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &QuickNotesDialog::fitEditor);
    body()->addWidget(m_editor);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("İPTAL"));
    cancel->setObjectName(QStringLiteral("quickNotesCancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                         " border: none; font-weight: bold; padding: 8px 16px; }")
                              .arg(ui::Theme::css(palette.textTertiary)));
    connect(cancel, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    m_save = new QPushButton(QStringLiteral("KAYDET"));
    m_save->setObjectName(QStringLiteral("quickNotesSave"));
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1;"
                                         " border: none; border-radius: 10px;"
                                         " font-weight: bold; padding: 8px 20px; }")
                              .arg(ui::Theme::indigo().name(), ui::Theme::css(ui::Theme::text())));
    connect(m_save, &QPushButton::clicked, this, &QuickNotesDialog::save);
    actions->addWidget(cancel);
    actions->addWidget(m_save);
    body()->addLayout(actions);
    // Called once here so the editor has its starting height before the first edit.
    fitEditor();
}

void QuickNotesDialog::fitEditor()
{
    // The field grows with its text up to twelve lines and scrolls beyond.
    const int lineHeight = m_editor->fontMetrics().lineSpacing();
    // Counts visual lines: each paragraph block adds the wrapped line count of its layout. A block
    // without a layout, or with zero lines, still counts as one.
    int lines = 0;
    for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next())
        lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    // Example: with a line spacing of 20 px, one short paragraph is raised to 3 lines and gets
    // 3*20+28 = 88 px. Thirty lines are capped at 12, giving 268 px, and the rest scrolls.
    lines = qBound(3, lines, kMaxLines);
    m_editor->setFixedHeight(lines * lineHeight + 28);
    // The sheet recomputes its layout so the surface grows or shrinks with the editor.
    relayout();
}

void QuickNotesDialog::save()
{
    // Without a database the click does nothing and the dialog stays open.
    if (!services::Backends::hasDatabase())
        return;
    // `self` is a QPointer so the code after the await can detect a dialog that was destroyed
    // while the update was pending.
    auto task = [](QPointer<QuickNotesDialog> self, QString uid,
                   QString notes) -> QCoro::Task<void> {
        QString failure;
        try {
            auto update = services::UserProfileStore::update(uid, notesFields(notes));
            co_await update;
        } catch (const FirestoreException &e) {
            // The error is turned into display text once and reused for both the log and the
            // message bar.
            failure = services::ErrorText::of(e);
        }
        if (!failure.isEmpty()) {
            qWarning().noquote() << "❌ Notlar kaydedilemedi:" << failure;
            // The notes stay in the dialog so that nothing typed is lost.
            if (self && self->isOpen()) {
                ui::TransientMessageBar::show(self,
                                              QString::fromUtf8("Notlar kaydedilemedi: ") + failure,
                                              ui::TransientMessageBar::Kind::Error, 3000);
            }
            co_return;
        }
        // If the sheet was closed while saving, success is silent: nothing is dismissed again and
        // no message is shown.
        if (!self || !self->isOpen())
            co_return;
        // The dashboard pointer is taken out of the dialog before `dismiss`, so the success
        // message does not read through `self` afterwards.
        const QPointer<AdminDashboard> dashboard = self->m_dashboard;
        self->dismiss();
        if (dashboard) {
            ui::TransientMessageBar::show(dashboard, QString::fromUtf8("Notlarınız kaydedildi! 📝"),
                                          ui::TransientMessageBar::Kind::Success, 4000);
        }
    };
    // Leading and trailing whitespace is trimmed before sending. The uid stored at construction is
    // used, not whatever the dashboard holds now.
    task(QPointer<QuickNotesDialog>(this), m_uid, m_editor->toPlainText().trimmed());
}

} // namespace veltora::dashboard
