#include "app/signin/qr_code_view.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

/// Whether `picture` of `view` shows, module for module, the view's code.
::testing::AssertionResult showsItsCode(const signin::QrCodeView &view, const QImage &picture)
{
    const QImage modules = view.modules();
    if (modules.isNull())
        return ::testing::AssertionFailure() << "no code";
    const int count = modules.width();
    const double side = double(picture.width() - 2 * view.quietBorder()) / count;
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            const QPoint centre(view.quietBorder() + int((x + 0.5) * side),
                                view.quietBorder() + int((y + 0.5) * side));
            const bool dark = qGray(picture.pixel(centre)) < 128;
            if (dark != (modules.pixel(x, y) == 0xFF000000u))
                return ::testing::AssertionFailure() << "module " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// The code of a text is worked out on a worker, yet the first paint after the text was set
// draws that code, and a new text's code replaces it in the next paint.
TEST(QrCodeViewTest, FirstPaintAfterATextDrawsItsCode)
{
    signin::QrCodeView view;
    for (const QString &text : {QStringLiteral("8d1f0a52-3c44-4f0e-9d6b-2f8e6c1b7a90"),
                                QStringLiteral("c0ffee00-1234-4abc-8def-0123456789ab")}) {
        SCOPED_TRACE(text.toStdString());
        view.setData(text);
        const QImage picture = view.grab().toImage();
        EXPECT_TRUE(showsItsCode(view, picture));
        EXPECT_EQ(view.data(), text);
    }
}
