#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace veltora::questions {

/// The exam-type chooser of the question bank: a heading with the number chosen, three
/// quick buttons (all KPSS levels, all YKS fields, all or none) and one chip per exam
/// type. It never changes its list itself: every action hands a new list to
/// `onChanged`, and the owner shows it with setExamKeys().
class MultiExamSelector : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QStringList examKeys;
        std::function<void(const QStringList &)> onChanged;
    };

    /// A quick button as it reads for a list, and the list that pressing it yields.
    struct QuickAction
    {
        QString label;
        QStringList result;
    };

    explicit MultiExamSelector(const Params &params, QWidget *parent = nullptr);

    QStringList examKeys() const { return m_keys; }
    void setExamKeys(const QStringList &keys);

    static QuickAction kpssAction(const QStringList &keys);
    static QuickAction yksAction(const QStringList &keys);
    static QuickAction allAction(const QStringList &keys);
    /// The list with `key` appended (when missing) or removed.
    static QStringList toggled(const QStringList &keys, const QString &key, bool selected);
    /// "Seçim Yapılmadı", or the number chosen + " Sınav Türü Seçili".
    static QString badgeText(const QStringList &keys);

    QPushButton *kpssButton() const { return m_kpss; }
    QPushButton *yksButton() const { return m_yks; }
    QPushButton *allButton() const { return m_all; }
    /// The chip of an exam key of the catalogue, or null.
    QPushButton *chip(const QString &key) const;
    QString badge() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void emitChange(const QStringList &keys);

    QStringList m_keys;
    std::function<void(const QStringList &)> m_onChanged;
    QLabel *m_badge = nullptr;
    QPushButton *m_kpss = nullptr;
    QPushButton *m_yks = nullptr;
    QPushButton *m_all = nullptr;
    QList<QPushButton *> m_chips;
};

} // namespace veltora::questions
