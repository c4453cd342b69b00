#pragma once

#include "app/ui/edit_dialog.h"

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
} // namespace veltora::ui

namespace veltora::staff {

/// "Hediye Kodu Tanımla": code, reward type and value; "OLUŞTUR" stores a new code.
/// Empty texts, a points value that is not a whole number and a code that cannot name a
/// document leave the dialog open without a message; a stored code is refused with
/// "Bu kod zaten mevcut.".
class CreatePromoDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString kExistsText = QStringLiteral("Bu kod zaten mevcut.");

    explicit CreatePromoDialog(QWidget *anchor);

    ui::AdminTextField *codeField() const { return m_code; }
    ui::AdminDropdown *typeList() const { return m_type; }
    ui::AdminTextField *valueField() const { return m_value; }

private:
    QCoro::Task<void> create();

    ui::AdminTextField *m_code = nullptr;
    ui::AdminDropdown *m_type = nullptr;
    ui::AdminTextField *m_value = nullptr;
};

} // namespace veltora::staff
