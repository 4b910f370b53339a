/*
 * Collects the log's texts so that tests can compare them: the first call of Instance() registers
 * the sink, and from then on a test calls Clear(), logs, and checks Texts(), while one mutex
 * guards the list against logging threads.
 */
#pragma once

#include "Sys/KSysLog.h"

#include <mutex>
#include <string>
#include <vector>

// A log sink that keeps every text; registered once per process, since sinks stay registered.
class LogRecorder
{
public:
    static LogRecorder& Instance()
    {
        static LogRecorder recorder;
        return recorder;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.clear();
    }

    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy is made while the lock is held, so texts logged later don't change what the
        // caller got.
        return m_texts;
    }

private:
    LogRecorder() { Karvo::KSysLogAddSink(&Record); }

    static void Record(const char* text)
    {
        LogRecorder& recorder = Instance();
        std::lock_guard<std::mutex> lock(recorder.m_mutex);
        recorder.m_texts.emplace_back(text);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};
