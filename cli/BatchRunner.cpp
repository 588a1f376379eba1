/*
 * Runs one analysis job per listed file on worker threads and returns the results to the thread
 * that called run in list order. Workers take indices in order through claim, which stops them
 * from getting more than m_iWindow files ahead of the next one to be delivered. Finished results
 * go into a map keyed by index under the shared mutex, and run takes them out one by one.
 * m_resultReady wakes the delivering thread, and m_roomAhead wakes workers waiting for room or for
 * a stop.
 */
#include "BatchRunner.h"

#include "FileAnalyser.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

// At least one worker even for an empty list, and no more workers than files; the window is 64
// files, or 16 per worker when that is larger, e.g. 8 workers allow 128.
BatchRunner::BatchRunner(const std::vector<std::string>& files, int iNumberOfWorkers, Job job,
                         const std::optional<KeyPathSettings>& keyPath)
    : m_files(files),
      m_iNumberOfWorkers(std::clamp<int>(iNumberOfWorkers, 1, static_cast<int>(std::max<size_t>(files.size(), 1)))),
      m_job(std::move(job)),
      m_keyPath(keyPath),
      m_iWindow(std::max<size_t>(64, 16 * static_cast<size_t>(m_iNumberOfWorkers)))
{
}

void BatchRunner::run(const ResultHandler& onResult, const TickHandler& onTick)
{
    std::vector<std::thread> workers;
    for (int i = 0; i < m_iNumberOfWorkers; ++i)
        workers.emplace_back([this] { work(); });
    try
    {
        while (m_iNextToDeliver < m_files.size())
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait times out every 200 ms so the tick handler can report progress while a long
            // file is still in work.
            const bool bReady = m_resultReady.wait_for(lock, std::chrono::milliseconds(200),
                                                       [this] { return m_finished.count(m_iNextToDeliver) != 0; });
            if (!bReady)
            {
                const std::string sCurrent = m_sCurrent;
                lock.unlock();
                onTick(m_iNextToDeliver, sCurrent);
                continue;
            }
            auto node = m_finished.extract(m_iNextToDeliver);
            ++m_iNextToDeliver;
            const std::string sCurrent = m_sCurrent;
            // Unlock before handing over the result so that a slow handler does not hold up
            // workers storing their results; room freed by delivery then wakes workers blocked in
            // claim.
            lock.unlock();
            m_roomAhead.notify_all();
            onResult(node.mapped());
            onTick(m_iNextToDeliver, sCurrent);
        }
    }
    catch (...)
    {
        // Workers are stopped and joined before rethrowing, since destroying a joinable
        // std::thread terminates the program; each finishes the file it holds first.
        stop();
        for (auto& worker : workers)
            worker.join();
        throw;
    }
    for (auto& worker : workers)
        worker.join();
}

void BatchRunner::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_roomAhead.notify_all();
}

bool BatchRunner::claim(size_t& iIndex)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_roomAhead.wait(lock, [this] {
        // Once stopping or out of files, the wait ends even while the window is full.
        return m_bStopping || m_iNextToClaim >= m_files.size() || m_iNextToClaim < m_iNextToDeliver + m_iWindow;
    });
    if (m_bStopping || m_iNextToClaim >= m_files.size())
        return false;
    iIndex = m_iNextToClaim++;
    m_sCurrent = m_files[iIndex];
    return true;
}

void BatchRunner::work()
{
    // Each worker keeps its own analyser for all the files it claims.
    FileAnalyser analyser(m_keyPath);
    size_t iIndex = 0;
    while (claim(iIndex))
    {
        FileResult result = m_job ? m_job(analyser, m_files[iIndex]) : analyser.analyse(m_files[iIndex]);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.emplace(iIndex, std::move(result));
        }
        m_resultReady.notify_one();
    }
}
