#pragma once

#include "app/dashboard/staff_context.h"
#include "app/staff/features/feature_item.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace veltora::ui {
class AdminStatCard;
class FilterChipRow;
class SearchField;
} // namespace veltora::ui

namespace veltora::staff {

class FeatureCard;
class FeatureEditDialog;

/// "Özellik & Modül Kontrolü": the twenty features of the members' application with their
/// stored switches (catalogue defaults where none is stored), counters, search, category
/// chips and the edit dialog. Watches `system_config/features` live.
class FeatureManagementView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kReadFailedText = QStringLiteral(
        "Özellik ayarları okunamadı; aşağıda kayıtlı durum değil, varsayılan değerler "
        "gösteriliyor. Hata: ");

    explicit FeatureManagementView(const dashboard::StaffContext &staff, QWidget *parent = nullptr);

    /// The twenty features in catalogue order, as last delivered.
    const QList<FeatureItem> &items() const { return m_items; }
    /// The cards that pass the filter, in grid order.
    QList<FeatureCard *> shownCards() const;
    FeatureCard *card(const QString &key) const;
    ui::AdminStatCard *counter(int index) const { return m_counters.value(index); }
    ui::SearchField *searchField() const { return m_search; }
    ui::FilterChipRow *chipRow() const { return m_chips; }
    /// The red line shown while the document cannot be read.
    QLabel *errorLine() const { return m_error; }
    /// Whether a delivery or an error has arrived.
    bool hasAnswer() const { return m_answered; }

    FeatureEditDialog *openEditDialog(const QString &key);

signals:
    void delivered();

private:
    void apply(const firestore::Map &document);
    void relayout();
    bool passes(const FeatureItem &item) const;

    dashboard::StaffContext m_staff;
    QList<FeatureItem> m_items;
    QList<FeatureCard *> m_cards;
    QList<ui::AdminStatCard *> m_counters;
    ui::SearchField *m_search = nullptr;
    ui::FilterChipRow *m_chips = nullptr;
    QLabel *m_error = nullptr;
    QGridLayout *m_grid = nullptr;
    QString m_needle;
    bool m_answered = false;
    firestore::ListenerRegistration m_listener;
};

} // namespace veltora::staff
