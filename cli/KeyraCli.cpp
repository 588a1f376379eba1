/*
 * Drives one command-line run. It parses the options, gathers the file list, picks the writer for
 * the chosen format, then hands the files to BatchRunner, whose result callback reports problems
 * to standard error and writes each result to standard output. Failures counted by report,
 * together with unreadable folders, decide the exit status: 0 when there are none, 1 otherwise,
 * and 2 for usage errors or an unreadable list.
 */
#include "KeyraCli.h"

#include "BatchRunner.h"
#include "CsvWriter.h"
#include "InputCollector.h"
#include "JsonLinesWriter.h"
#include "ProgressBar.h"
#include "TagStep.h"
#include "TableWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

int KeyraCli::run(int argc, const char* const* argv)
{
    // A returned value means the program ends now (help, version or usage error) with that status.
    if (const auto iStatus = m_options.parse(argc, argv))
        return *iStatus;
    if (!collectInputs())
        return 2;

    const auto pWriter = makeWriter();
    pWriter->writeHeader();
    ProgressBar progress(stderr, !m_options.bQuiet && isatty(STDERR_FILENO) != 0, m_files.size());
    const TagStep tagStep(m_options);
    BatchRunner::Job job;
    // Without tag options the job stays empty; the lambda captures tagStep by reference, which
    // lives until runner.run returns.
    if (m_options.usesTags())
        job = [&tagStep](FileAnalyser& analyser, const std::string& sPath) { return tagStep.run(analyser, sPath); };
    BatchRunner runner(m_files, m_options.iJobs, job, m_options.keyPath);
    runner.run(
        [&](const FileResult& result) {
            // The bar is cleared before any output, so results and messages never share a line
            // with it.
            progress.clear();
            report(result);
            pWriter->write(result);
            std::cout.flush(); // a pipeline downstream sees every result as it comes
        },
        [&](size_t iDone, const std::string& sCurrent) { progress.update(iDone, sCurrent); });
    progress.clear();

    // A failed write anywhere leaves std::cout in a failed state, which is checked once at the
    // end.
    if (!std::cout)
    {
        std::cerr << "keyra: cannot write the results to standard output\n";
        return 1;
    }
    return m_iFailures == 0 && m_iUnreadableFolders == 0 ? 0 : 1;
}

bool KeyraCli::collectInputs()
{
    InputCollector collector(std::cerr);
    for (const auto& sPath : m_options.paths)
        collector.addPath(sPath);
    // An unreadable list file fails with status 2, while an unreadable folder only counts toward
    // status 1.
    if (m_options.sFilesFrom == "-")
        collector.addList(std::cin);
    else if (!m_options.sFilesFrom.empty())
    {
        std::ifstream list(m_options.sFilesFrom);
        if (!list)
        {
            std::cerr << "keyra: cannot read the list " << m_options.sFilesFrom << '\n';
            return false;
        }
        collector.addList(list);
    }
    m_files = collector.getFiles();
    m_iUnreadableFolders = collector.getNumberOfFailures();
    return true;
}

std::unique_ptr<ResultWriter> KeyraCli::makeWriter() const
{
    switch (m_options.eFormat)
    {
    case Options::Format::json:
        return std::make_unique<JsonLinesWriter>(std::cout, m_options.bChroma, m_options.eProfile);
    case Options::Format::csv:
        return std::make_unique<CsvWriter>(std::cout, m_options.eNotation, m_options.eProfile, m_options.usesTags(),
                                           m_options.keyPath.has_value());
    // table breaks out to the return below, which also serves any value outside the switch.
    case Options::Format::table:
        break;
    }
    return std::make_unique<TableWriter>(std::cout, m_options.eNotation, m_options.eProfile, m_options.usesTags(),
                                         m_options.keyPath.has_value());
}

void KeyraCli::report(const FileResult& result)
{
    if (result.eStatus == FileResult::Status::failed)
    {
        ++m_iFailures;
        std::cerr << "keyra: error: " << result.sPath << ": " << result.sError << '\n';
    }
    else if (!result.sWarning.empty())
        std::cerr << "keyra: warning: " << result.sPath << ": " << result.sWarning << " (analysed what was readable)\n";
    // This is checked apart from the status, so a failed key tag write counts as a failure even
    // for an analysed file.
    if (result.tag && result.tag->eAction == TagOutcome::Action::failed)
    {
        ++m_iFailures;
        std::cerr << "keyra: error: " << result.sPath << ": cannot write the key tag: " << result.tag->sError << '\n';
    }
}
