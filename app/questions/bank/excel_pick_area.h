#pragma once

#include <QWidget>

class QLabel;

namespace veltora::questions {

/// The spreadsheet import's pick area: a dashed box across the page that asks for a
/// file, or, once one is picked, a green box naming it with its size. A click anywhere
/// on it asks for a (new) file.
class ExcelPickArea : public QWidget
{
    Q_OBJECT

public:
    explicit ExcelPickArea(QWidget *parent = nullptr);

    /// Shows the picked file; an empty name shows the prompt again.
    void setFile(const QString &name, qint64 size);
    bool hasFile() const { return m_hasFile; }
    QString titleText() const;
    QString hintText() const;

    /// "12.5": the byte count divided by 1024 with one digit after the point.
    static QString kilobytes(qint64 size);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hasFile = false;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace veltora::questions
