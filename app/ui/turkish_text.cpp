#include "app/ui/turkish_text.h"

#include <QList>

namespace veltora::ui {

namespace {

template<typename Map>
QString mapCodePoints(const QString &text, Map map)
{
    QList<uint> codePoints = text.toUcs4();
    for (uint &codePoint : codePoints)
        codePoint = map(char32_t(codePoint));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()),
                             codePoints.size());
}

} // namespace

QString TurkishText::toUpper(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString TurkishText::toLower(const QString &text)
{
    // QChar's table leaves İ alone because its full mapping takes two characters; its
    // simple mapping is the plain small i.
    return mapCodePoints(text, [](char32_t c) {
        return c == U'\u0130' ? char32_t(U'i') : QChar::toLower(c);
    });
}

} // namespace veltora::ui
