#pragma once

// The seed program run from a test: what it printed and how it ended.
#include "tests/stubs/wait_for.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace veltora::seed::test {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

/// The seed program with `environment` (the test's own unless named), waited for on the
/// event loop.
inline ProgramRun runSeed(const QStringList &arguments, const QProcessEnvironment &environment
                                                        = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELTORA_SEED_PROGRAM), arguments);
    ProgramRun run;
    // A cloud run makes many calls to the peers, which serve other tests meanwhile.
    if (!veltora::test::waitFor([&] { return process.state() == QProcess::NotRunning; }, 180000)) {
        ADD_FAILURE() << "the seed program did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace veltora::seed::test
