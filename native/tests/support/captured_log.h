/*
 * Swaps in a process-wide Qt message handler that keeps one category's messages in a list, to be
 * read or cleared, until destruction puts the earlier handler back. Qt takes a plain function, so
 * the handler finds its object through a static pointer.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

#include <cstring>

namespace tobrenn::test {

// Collects the lines of one log category while it lives; lines of other categories go where they
// went before. One at a time.
class CapturedLog final {
public:
    explicit CapturedLog(const QLoggingCategory &category) : m_category(category.categoryName()) {
        // Set before the handler goes in, because collect drops every message while this is null.
        active = this;
        m_previous = qInstallMessageHandler(collect);
    }
    ~CapturedLog() {
        qInstallMessageHandler(m_previous);
        active = nullptr;
    }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    QStringList lines() const {
        const QMutexLocker locker(&m_lock);
        return m_lines;
    }
    void clear() {
        const QMutexLocker locker(&m_lock);
        m_lines.clear();
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        CapturedLog *self = active;
        if (!self || !context.category || std::strcmp(context.category, self->m_category) != 0)
            return self ? self->m_previous(type, context, message) : void();
        // Messages can come from any thread, so the list is locked here as in its readers.
        const QMutexLocker locker(&self->m_lock);
        self->m_lines << message;
    }

    static inline CapturedLog *active = nullptr;
    // Borrowed from the category, not copied, so the name must outlive this object.
    const char *m_category;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};

}  // namespace tobrenn::test
