#include "app/content/blog/blog_password.h"

#include <QRandomGenerator>

namespace veltora::content {

namespace {

/// A uniform index below `bound` from 32-bit draws, without modulo bias.
int uniformBelow(const BlogPassword::Source &source, quint32 bound)
{
    const quint32 limit = quint32(0xFFFFFFFFu - (0xFFFFFFFFu % bound + 1) % bound);
    for (;;) {
        const quint32 draw = source();
        if (draw <= limit)
            return int(draw % bound);
    }
}

/// A uniform index below 62 from single bytes: bytes of 248 and more are drawn again.
int fillIndex(const BlogPassword::Source &source)
{
    for (;;) {
        const quint32 byte = source() & 0xFFu;
        if (byte < 248)
            return int(byte % 62);
    }
}

} // namespace

QString BlogPassword::fillAlphabet()
{
    return kUpper + kLower + kDigits + kSpecials;
}

QString BlogPassword::generate()
{
    return generate([] { return QRandomGenerator::system()->generate(); });
}

QString BlogPassword::generate(const Source &source)
{
    QString symbols;
    for (const QString *set : {&kUpper, &kLower, &kDigits, &kSpecials})
        symbols += set->at(uniformBelow(source, quint32(set->size())));
    const QString fill = fillAlphabet();
    for (int i = 0; i < 5; ++i)
        symbols += fill.at(fillIndex(source));
    for (int i = int(symbols.size()) - 1; i > 0; --i) {
        const int j = uniformBelow(source, quint32(i + 1));
        std::swap(symbols[i], symbols[j]);
    }
    return QStringLiteral("Vt") + symbols;
}

} // namespace veltora::content
