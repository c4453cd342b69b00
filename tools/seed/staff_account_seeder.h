#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace veltora::seed {

/// Creates a staff account (role `admin`) on the backend the settings name (on a cloud
/// project only with the service-account key) with a generated
/// password and the chosen module permissions, so that the approval road and a lost
/// password can be tried without the staff screens. Changes nothing when the address
/// already has a profile.
class StaffAccountSeeder
{
public:
    struct Options
    {
        QString email;
        QString displayName;
        QStringList permissions; ///< module titles of the dashboard's module table
    };

    /// Answers the program's exit code. The password goes to `out` once and nowhere else.
    static QCoro::Task<int> run(Options options, QTextStream *out, QTextStream *err);
};

} // namespace veltora::seed
