// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's waits between threads (QMutex, QSemaphore, QWaitCondition, QReadWriteLock)
// under contention. On Windows they sleep on WaitOnAddress, Windows 8's, or,
// where the system lacks it (run with MARKS_TEST_WITHOUT_NEWER_WINDOWS), on
// the condition variables the Windows Qt's patch puts in its place: a lost
// wake-up hangs a test here, a wake-up on the wrong value breaks a count.
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "GuiTestMain.h"

namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 20000;

// Runs body(index) on kThreads threads at once and waits for all of them.
void onThreads(const std::function<void(int)>& body) {
    std::vector<std::unique_ptr<QThread>> threads;
    QSemaphore start;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(QThread::create([&body, &start, i] {
            start.acquire();
            body(i);
        }));
        threads.back()->start();
    }
    start.release(kThreads);
    for (const auto& thread : threads) {
        QVERIFY(thread->wait(QDeadlineTimer(120000)));
    }
}

}  // namespace

class ThreadWaitsTest : public QObject {
    Q_OBJECT

  private slots:
    void mutexCountsEveryIncrement() {
        QMutex mutex;
        long long count = 0;
        onThreads([&](int) {
            for (int i = 0; i < kRounds; ++i) {
                const QMutexLocker hold(&mutex);
                ++count;
            }
        });
        QCOMPARE(count, static_cast<long long>(kThreads) * kRounds);
    }

    // Each producer's items reach the consumers through a bounded buffer:
    // two semaphores, each waited on from both sides.
    void semaphoresPassEveryItem() {
        constexpr int kSlots = 4;
        QSemaphore free(kSlots);
        QSemaphore used;
        QMutex buffer;
        long long sum = 0;
        onThreads([&](int index) {
            for (int i = 0; i < kRounds / 4; ++i) {
                if (index % 2 == 0) {
                    free.acquire();
                    used.release();
                } else {
                    used.acquire();
                    {
                        const QMutexLocker hold(&buffer);
                        ++sum;
                    }
                    free.release();
                }
            }
        });
        QCOMPARE(sum, static_cast<long long>(kThreads / 2) * (kRounds / 4));
        QCOMPARE(used.available(), 0);
        QCOMPARE(free.available(), kSlots);
    }

    // A timed wait gives up when nobody releases, and takes a release that
    // comes while it waits.
    void timedWaitsTimeOutAndWake() {
        QSemaphore never;
        QVERIFY(!never.tryAcquire(1, 50));
        QMutex held;
        held.lock();
        bool locked = true;
        std::unique_ptr<QThread> other(QThread::create([&] { locked = held.tryLock(50); }));
        other->start();
        QVERIFY(other->wait(QDeadlineTimer(10000)));
        QVERIFY(!locked);
        QSemaphore later;
        std::unique_ptr<QThread> releaser(QThread::create([&] {
            QThread::msleep(50);
            later.release();
        }));
        releaser->start();
        QVERIFY(later.tryAcquire(1, 10000));
        QVERIFY(releaser->wait(QDeadlineTimer(10000)));
        held.unlock();
    }

    // Threads hand a turn round in order: each waits for its own.
    void waitConditionHandsTurnsRound() {
        QMutex mutex;
        QWaitCondition turnChanged;
        int turn = 0;
        int taken = 0;
        onThreads([&](int index) {
            for (int i = 0; i < kRounds / 20; ++i) {
                QMutexLocker hold(&mutex);
                while (turn != index) {
                    turnChanged.wait(&mutex);
                }
                ++taken;
                turn = (turn + 1) % kThreads;
                turnChanged.wakeAll();
            }
        });
        QCOMPARE(taken, kThreads * (kRounds / 20));
    }

    void readersAndWritersSeeWholeWrites() {
        QReadWriteLock lock;
        long long first = 0;
        long long second = 0;
        std::atomic<bool> torn = false;
        onThreads([&](int index) {
            for (int i = 0; i < kRounds / 4; ++i) {
                if (index == 0) {
                    const QWriteLocker hold(&lock);
                    ++first;
                    ++second;
                } else {
                    const QReadLocker hold(&lock);
                    if (first != second) {
                        torn = true;
                    }
                }
            }
        });
        QVERIFY(!torn);
        QCOMPARE(first, static_cast<long long>(kRounds / 4));
    }
};

MARKS_GUI_TEST_MAIN(ThreadWaitsTest)
#include "ThreadWaitsTest.moc"
