#pragma once

#include "platform/firestore/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veltora::content {

/// A poll of `polls` as the panel reads it. The mobile application records the votes
/// in the map `votes`, one entry per vote; a poll whose options or votes are not what
/// the panel writes is read as far as it goes and marked as damaged.
struct PollRecord
{
    struct Audience
    {
        QString key;
        QString label;
    };

    QString question;
    QStringList options;
    QString target;
    int voteCount = 0;
    /// `options` is a list of at least two texts.
    bool optionsValid = false;
    /// `votes` is absent or a map.
    bool votesValid = true;

    static PollRecord fromData(const firestore::Map &data);
    /// The audiences of the dialog's chooser; the first is preset.
    static QList<Audience> audiences();

    /// The tile's title: the question, or "Soru yok".
    QString title() const;
    /// "Hedef: <key> • Toplam Oy: <n>".
    QString subtitle() const;
    /// The marker of a damaged poll, or empty.
    QString damageText() const;
};

} // namespace veltora::content
