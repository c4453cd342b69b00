/*
 * Draws the import's clickable file box. setFile switches the icon, the two texts and m_hasFile
 * between the prompt state and the picked-file state, and paintEvent reads m_hasFile to draw
 * either a dashed cyan frame or a solid green one. Releasing the left button inside the widget
 * emits clicked.
 */
#include "app/questions/bank/excel_pick_area.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veltora::questions {

ExcelPickArea::ExcelPickArea(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon);
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_hint = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          this);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    // Starts in the prompt state.
    setFile(QString(), 0);
}

// Worked example: 12800 bytes gives 12800 / 1024 = 12.5, shown as "12.5".
QString ExcelPickArea::kilobytes(qint64 size)
{
    return QString::number(double(size) / 1024.0, 'f', 1);
}

void ExcelPickArea::setFile(const QString &name, qint64 size)
{
    // Only whether the name is empty decides the state; the size is ignored when the name is
    // empty.
    m_hasFile = !name.isEmpty();
    const QColor color = m_hasFile ? ui::Theme::green() : ui::Theme::cyan();
    m_icon->setPixmap(ui::MaterialIcon::icon(m_hasFile ? QStringLiteral("check_circle")
                                                       : QStringLiteral("upload_file"),
                                             color, 40)
                          .pixmap(40, 40));
    if (m_hasFile) {
        m_title->setText(QStringLiteral("Seçilen Dosya: ") + name + QStringLiteral(" (")
                         + kilobytes(size) + QStringLiteral(" KB)"));
        m_hint->setText(QStringLiteral("Dosyayı değiştirmek için tekrar tıklayabilirsiniz."));
    } else {
        m_title->setText(QStringLiteral("Excel Dosyasını Seçmek İçin Tıklayın (.xlsx)"));
        m_hint->setText(QStringLiteral("Sorular, şıklar ve cevaplar otomatik olarak taranıp "
                                       "aşağıda doğrulanacaktır."));
    }
    // The frame depends on m_hasFile, and changing the labels does not repaint it, so a repaint is
    // requested here.
    update();
}

QString ExcelPickArea::titleText() const
{
    return m_title->text();
}

QString ExcelPickArea::hintText() const
{
    return m_hint->text();
}

void ExcelPickArea::mouseReleaseEvent(QMouseEvent *event)
{
    // The position check means a press inside followed by a release outside, after dragging away,
    // does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ExcelPickArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame = m_hasFile ? ui::Theme::green()
                                   : ui::Theme::withOpacity(ui::Theme::cyan(), 0.4);
    QPen pen(frame, m_hasFile ? 2 : 1.5);
    if (!m_hasFile)
        pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(m_hasFile ? ui::Theme::withOpacity(ui::Theme::green(), 0.08)
                               : ui::Theme::withOpacity(ui::Theme::cyan(), 0.04));
    // Inset by one pixel so the pen's outer half is not clipped at the widget's edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
}

} // namespace veltora::questions
