#pragma once

#include "app/ui/modal_sheet.h"

namespace veltora::ui {
class AdminCopyButton;
} // namespace veltora::ui

class QPushButton;

namespace veltora::content {

class DailySharePreviewBox;

/// The dialog "Paylaşım Metni": a card's share text with "KAPAT" and a copy button.
class DailyShareDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    DailyShareDialog(QWidget *anchor, const QString &shareText);

    DailySharePreviewBox *previewBox() const { return m_box; }
    ui::AdminCopyButton *copyButton() const { return m_copy; }
    QPushButton *closeButton() const { return m_close; }

private:
    DailySharePreviewBox *m_box = nullptr;
    ui::AdminCopyButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veltora::content
