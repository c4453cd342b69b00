#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

namespace veltora::signin {

/// A QR code drawn from a text: black square modules on white, error correction level L,
/// the smallest version that holds the text, a quiet border inside the widget. The code is
/// worked out on a worker (choosing its mask takes a while) and taken when first needed.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultSize = 165;
    static constexpr int kDefaultQuietBorder = 10;

    explicit QrCodeView(QWidget *parent = nullptr);

    void setData(const QString &data);
    QString data() const { return m_data; }
    /// Modules per side; 0 without data.
    int moduleCount() const { return modules().width(); }
    /// One pixel per module: black for a dark module, white otherwise.
    QImage modules() const;

    void setSide(int side);
    void setQuietBorder(int border);
    int quietBorder() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_data;
    mutable QFuture<QImage> m_encoding;
    mutable QImage m_modules;
    int m_border = kDefaultQuietBorder;
};

} // namespace veltora::signin
