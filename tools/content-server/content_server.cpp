/*
 * Answers the content API, signed database downloads, update packages and test endpoints over HTTP
 * from local folders, and optionally sample media on a second listener. Routes are registered at
 * construction; start() then clears old stall state, binds the ports and only afterwards starts
 * the accept threads. A client asks for a download address, gets one signed for a relative path,
 * and fetches that path from /files/, where the signature is checked before the file is streamed.
 * Handlers report bad parameters by throwing BadRequest, which the listener's exception handler
 * turns into status 400. Faults set through the /test/ routes stay in tables that later file and
 * media answers consult.
 */
#include "content_server.h"

#include "byte_streams.h"
#include "core/db_info.h"
#include "core/semantic_version.h"
#include "local_files.h"
#include "media_address.h"
#include "media_files.h"
#include "messages.h"
#include "release_list.h"
#include "update_manifest.h"
#include "url_signer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tobrenn::contentserver {

namespace {

// Loopback only, so other machines cannot connect. baseUrl() spells the same address out again, so
// the two must change together.
const std::string kHost = "127.0.0.1";
// An idle keep-alive connection holds a worker, and the web view and the host's network access
// each keep up to six connections per server.
constexpr size_t kWorkerThreads = 32;
// Two clients with six connections each hold 12 workers, which leaves 4 of these 16.
constexpr size_t kMediaWorkerThreads = 16;

// A request the server cannot answer as asked: 400 with the message.
class BadRequest final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole lines, flushed at once: scripts read this output while the server runs.
void logLine(const QString &line) {
    // One lock for the whole process: the workers of both listeners log through here, and it keeps
    // each write together with its flush.
    static std::mutex lock;
    const std::lock_guard guard(lock);
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Only the path: the query of a signed address carries its signature.
void logRequest(const httplib::Request &request, const httplib::Response &response) {
    logLine(QStringLiteral("%1 %2 %3")
                .arg(QString::fromStdString(request.method), QString::fromStdString(request.path))
                .arg(response.status));
}

// Sets the status itself, so a handler that calls this must not rely on a status it set earlier.
void sendJson(httplib::Response &response, const QJsonDocument &document, int status = 200) {
    response.status = status;
    response.set_content(document.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// Errors take the same JSON path as results, so a client can parse a body such as {"error":"no
// such file"} whatever the status is.
void sendError(httplib::Response &response, int status, const QString &message) {
    sendJson(response, QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}), status);
}

// Group 0 is the whole matched path and group 1 the first parentheses of the route: for
// /test/status/404, group 1 is "404".
QString captured(const httplib::Request &request, int group) {
    return QString::fromStdString(request.matches[group].str());
}

// Collects a repeated key in order: langs[]=de&langs[]=en gives two entries, and an absent key
// gives an empty list.
QStringList parameters(const httplib::Request &request, const std::string &key) {
    QStringList values;
    for (size_t i = 0; i < request.get_param_value_count(key); ++i)
        values.append(QString::fromStdString(request.get_param_value(key, i)));
    return values;
}

// httplib returns an empty string for a missing key, so has_param() is needed to tell "absent"
// from "given but empty". Of a repeated key the first value counts.
std::optional<QString> parameter(const httplib::Request &request, const std::string &key) {
    if (!request.has_param(key))
        return std::nullopt;
    return QString::fromStdString(request.get_param_value(key));
}

// Repeated values collapse into one and their order is lost; an absent key gives an empty set.
QSet<QString> parameterSet(const httplib::Request &request, const std::string &key) {
    const QStringList values = parameters(request, key);
    return {values.begin(), values.end()};
}

// An absent key is no error and gives nothing, so callers choose their own default. A key that is
// present must hold a valid number: with a minimum of 1, both "per_page=" and "per_page=0" end as
// status 400.
std::optional<quint64> numberParameter(const httplib::Request &request, const std::string &key,
                                       quint64 minimum) {
    const std::optional<QString> text = parameter(request, key);
    if (!text)
        return std::nullopt;
    bool isNumber = false;
    const quint64 value = text->toULongLong(&isNumber);
    if (!isNumber || value < minimum)
        throw BadRequest(key + " must be a whole number of at least " + std::to_string(minimum));
    return value;
}

// Three outcomes, so that a caller can tell "not given" from false. The comparison is
// case-sensitive: "True" is refused with a 400.
std::optional<bool> booleanParameter(const httplib::Request &request, const std::string &key) {
    const std::optional<QString> text = parameter(request, key);
    if (!text)
        return std::nullopt;
    if (*text == u"true" || *text == u"1")
        return true;
    if (*text == u"false" || *text == u"0")
        return false;
    throw BadRequest(key + " must be true or false");
}

// chunk=K, delay_ms=D, cut_after=B and stall_after=B of a paced or broken body.
Pace paceParameters(const httplib::Request &request) {
    Pace pace;
    // Without chunk the default of Pace itself stays in force; chunk=0 is refused.
    pace.chunk = numberParameter(request, "chunk", 1).value_or(pace.chunk);
    pace.delay = std::chrono::milliseconds(numberParameter(request, "delay_ms", 0).value_or(0));
    // These two stay optional instead of falling back to 0, because cut_after=0 is a valid request
    // and differs from giving no cut_after.
    pace.cutAfter = numberParameter(request, "cut_after", 0);
    pace.stallAfter = numberParameter(request, "stall_after", 0);
    return pace;
}

// A parameter that is absent or has the one value it may have.
bool flagParameter(const httplib::Request &request, const std::string &key, const QString &value) {
    // For body and "html": body=html gives true, no body gives false, and body=xml throws, so a
    // misspelt value is not silently ignored.
    const std::optional<QString> text = parameter(request, key);
    if (text && *text != value)
        throw BadRequest(key + " may only be " + value.toStdString());
    return text.has_value();
}

// The pace and status=N, body=html, length=omit, redirect=loop, ranges=ignore of a file's answer.
Fault faultParameters(const httplib::Request &request) {
    // A bad parameter throws before the Fault is returned, so the callers, which store it only
    // afterwards, leave the earlier fault in place.
    Fault fault;
    fault.pace = paceParameters(request);
    // The lower bound is checked inside numberParameter() and the upper one here: 199 and 600 both
    // give a 400, with different messages. After both checks the value fits an int.
    if (const std::optional<quint64> status = numberParameter(request, "status", 200)) {
        if (*status > 599)
            throw BadRequest("status must be between 200 and 599");
        fault.status = int(*status);
    }
    fault.htmlBody = flagParameter(request, "body", QStringLiteral("html"));
    fault.omitLength = flagParameter(request, "length", QStringLiteral("omit"));
    fault.redirectLoop = flagParameter(request, "redirect", QStringLiteral("loop"));
    fault.ignoreRanges = flagParameter(request, "ranges", QStringLiteral("ignore"));
    return fault;
}

// Whole seconds since the epoch. Signing and verifying both take their time from here, so the
// expiry and the check share one unit.
qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

// Where the database of a code lives in a content folder, the same layout as the program's
// application-data folder: "common" -> "common/common.db", "cn-zh" -> "cn/zefira_zh.db".
// Nothing for a code of another shape.
std::optional<QString> databasePath(const QString &code) {
    if (code == u"common")
        return commonDbPath(kCommonDbName);
    if (!isLocaleCode(code))
        return std::nullopt;
    // The result is looked up below the content folder and also becomes part of the signed
    // address, so it has to be relative: fileInside() refuses a path with a leading slash.
    return resolveDbInfo(code, false, kAppDbName, kCommonDbName).dbpath;
}

// One httplib server on 127.0.0.1 with its own accept thread.
class Listener final {
public:
    // The role only names the listener in the error of bind(); workers is the number of
    // connections it can handle at once.
    Listener(std::string role, size_t workers) : m_role(std::move(role)) {
        // httplib calls this factory when it starts listening and owns the pool it gets. That is
        // after the constructor has returned, so workers is captured by value.
        server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        // httplib's default adds SO_REUSEPORT, with which a second server binds a port in use and
        // takes half its connections: a fixed port must fail instead while another server holds it.
        server.set_socket_options([](socket_t socket) {
            // SO_REUSEADDR alone still lets a restarted server bind a port whose old connections
            // have not fully expired.
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        // stop() waits for each idle keep-alive connection to time out; tests stop the server while
        // the program still holds some.
        server.set_keep_alive_timeout(1);
        server.set_logger(logRequest);
        // The page calls from its own origin (tobrenn://app); nothing here takes credentials.
        server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
        // BadRequest has to be caught before its base std::exception, or a client's bad parameter
        // would be reported as a 500.
        server.set_exception_handler(
            [](const httplib::Request &, httplib::Response &response, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const BadRequest &badRequest) {
                    sendError(response, 400, QString::fromStdString(badRequest.what()));
                } catch (const std::exception &failure) {
                    sendError(response, 500, QString::fromStdString(failure.what()));
                }
            });
    }
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // joined here if nobody stopped the listener before.
    ~Listener() { stop(); }

    // Throws std::runtime_error when the port cannot be bound; 0 picks a free one.
    quint16 bind(quint16 wanted) {
        // Both ways of binding are brought to one result: the port on success, a value of 0 or
        // less on failure. A fixed port that is taken gives -1 and throws below.
        const int bound =
            wanted == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, wanted) ? wanted : -1);
        if (bound <= 0)
            throw std::runtime_error("cannot listen for " + m_role + " on " + kHost + ":" +
                                     std::to_string(wanted) + ": is the port in use?");
        port = quint16(bound);
        return port;
    }

    // Call only after bind() has succeeded, and not while already serving: assigning over a
    // joinable std::thread terminates the program. It returns once the accept loop runs, so a
    // stop() that follows at once takes effect.
    void serve() {
        thread = std::thread([this] { server.listen_after_bind(); });
        // httplib's stop() does nothing until the accept loop runs.
        while (!server.is_running())
            std::this_thread::yield();
    }

    // Does nothing when no thread was started or it has been joined already, so stop() and the
    // destructor may both run. After the join the thread is no longer joinable, which is what lets
    // start() begin anew.
    void stop() {
        if (!thread.joinable())
            return;
        server.stop();
        thread.join();
    }

    // Public, because the routes are registered on it from outside.
    httplib::Server server;
    // Joinable from serve() until stop(), and used as the sign that the listener is running.
    std::thread thread;
    // Atomic, because workers read it through baseUrl() when they build addresses. It is 0 until
    // the first bind() and keeps its last value after stop().
    std::atomic<quint16> port = 0;

private:
    const std::string m_role;
};

}  // namespace

// Holds both listeners and the state their handlers share. Handlers run on many worker threads at
// once, so whatever they change must stand concurrent use; the options and the signer are const.
// The handlers capture this, so the object must stay at one address, which the unique_ptr in
// ContentServer ensures.
class ContentServer::Impl final {
public:
    // The routes are added before any thread serves, so httplib's route tables do not change while
    // workers read them. Without a media port the /test/media-pace/ routes do not exist either.
    explicit Impl(ServerOptions options) : m_options(std::move(options)) {
        addRoutes();
        if (m_options.mediaPort)
            addMediaRoutes();
    }

    quint16 start();
    void stop();
    // Names port 0 until start() has bound a real one.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_api.port.load()); }
    QString mediaBaseUrl() const {
        return m_options.mediaPort ? samplemedia::mediaBase(m_media.port) : QString();
    }

private:
    void addRoutes();
    void addMediaRoutes();
    void answerDownloadUrl(const httplib::Request &request, httplib::Response &response) const;
    void answerSignedFile(const httplib::Request &request, httplib::Response &response) const;
    void answerReleases(const httplib::Request &request, httplib::Response &response) const;
    void answerMessages(const httplib::Request &request, httplib::Response &response) const;
    void answerUpdate(const QString &currentVersion, httplib::Response &response) const;
    // Uses nothing but its arguments, so signed databases and update packages share it, each with
    // its own root folder. A call without a fault gets a normal one.
    static void answerFile(const httplib::Request &request, const QString &root, const QString &relative,
                           httplib::Response &response, const Fault &fault = {});
    static void answerTestBytes(const httplib::Request &request, httplib::Response &response);
    static void answerTestStatus(const httplib::Request &request, httplib::Response &response);
    void answerMediaFault(const httplib::Request &request, httplib::Response &response);
    void answerFilesFault(const httplib::Request &request, httplib::Response &response);
    void answerFilesTouch(const httplib::Request &request, httplib::Response &response) const;

    const ServerOptions m_options;
    const UrlSigner m_signer;
    Listener m_api{"the content API", kWorkerThreads};
    Listener m_media{"the sample media", kMediaWorkerThreads};
    MediaFiles m_mediaFiles;
    FaultTable m_fileFaults;  // by path below the content folder
};

void ContentServer::Impl::addRoutes() {
    using httplib::Request;
    using httplib::Response;
    httplib::Server &server = m_api.server;
    server.Get(R"(/api/auth/messages)",
               [this](const Request &request, Response &response) { answerMessages(request, response); });
    // Only the last segment, the current version, is captured: /api/desktop/release/a/b/1.2.3
    // hands over "1.2.3".
    server.Get(
        R"(/api/desktop/release/[^/]+/[^/]+/([^/]+))",
        [this](const Request &request, Response &response) { answerUpdate(captured(request, 1), response); });
    // A second address for the same answer; only the path in front of the version differs.
    server.Get(
        R"(/update/prophet-tobrenn/prophet-tobrenn/[^/]+/([^/]+))",
        [this](const Request &request, Response &response) { answerUpdate(captured(request, 1), response); });
    server.Get(R"(/api/([^/]+)/download-url)",
               [this](const Request &request, Response &response) { answerDownloadUrl(request, response); });
    // The first segment has to be there but is not read; the answer depends on the query alone.
    server.Get(R"(/api/[^/]+/langue-releases/all-new-updates)",
               [this](const Request &request, Response &response) { answerReleases(request, response); });
    // Unlike the single-segment pattern used above, .+ also takes slashes, so
    // /files/cn/zefira_zh.db captures "cn/zefira_zh.db".
    server.Get(R"(/files/(.+))",
               [this](const Request &request, Response &response) { answerSignedFile(request, response); });
    // This path has to agree with the base that answerUpdate() passes to offeredUpdate().
    // Signatures and faults play no part here.
    server.Get(R"(/updates/(.+))", [this](const Request &request, Response &response) {
        answerFile(request, m_options.updatesDir, captured(request, 1), response);
    });
    // One handler for both methods: answerFilesFault() looks at the method to set or remove the
    // fault.
    const auto filesFault = [this](const Request &request, Response &response) {
        answerFilesFault(request, response);
    };
    server.Put(R"(/test/files-fault/(.+))", filesFault);
    server.Delete(R"(/test/files-fault/(.+))", filesFault);
    server.Put(R"(/test/files-touch/(.+))",
               [this](const Request &request, Response &response) { answerFilesTouch(request, response); });
    server.Get(R"(/test/bytes)", answerTestBytes);
    server.Get(R"(/test/status/(\d+))", answerTestStatus);
}

// The media listener serves the sample media alone, at the base the sample content names.
void ContentServer::Impl::addMediaRoutes() {
    // answer() returns false for a path that names no sample, and then it has written nothing to
    // the response.
    m_media.server.Get(R"(/media/(.+))",
                       [this](const httplib::Request &request, httplib::Response &response) {
                           if (!m_mediaFiles.answer(captured(request, 1), request, response))
                               sendError(response, 404, QStringLiteral("no such media file"));
                       });
    const auto mediaFault = [this](const httplib::Request &request, httplib::Response &response) {
        answerMediaFault(request, response);
    };
    // The controls sit on the API listener, so the media listener stays free of test routes.
    // Despite the path they take every parameter of faultParameters(), not just the pace.
    m_api.server.Put(R"(/test/media-pace/(.+))", mediaFault);
    m_api.server.Delete(R"(/test/media-pace/(.+))", mediaFault);
}

quint16 ContentServer::Impl::start() {
    // Already serving: a second start() changes nothing and returns the port in use.
    if (m_api.thread.joinable())
        return m_api.port;
    // stop() releases the stalls, so they are reset here, before a request can arrive, for a
    // server that is started again.
    m_fileFaults.resetStalls();
    m_mediaFiles.resetStalls();
    // Both ports are bound before either thread starts, so a media port in use throws while no
    // thread is running yet.
    m_api.bind(m_options.port);
    if (m_options.mediaPort)
        m_media.bind(*m_options.mediaPort);
    // Done before serving, so no request runs alongside the write. A failure only warns, so a
    // read-only content folder does not keep the server from starting.
    if (!writeSampleMessagesIfAbsent(m_options.contentDir))
        qWarning("messages.json could not be written in %s; serving the built-in sample",
                 qPrintable(m_options.contentDir));
    m_api.serve();
    if (m_options.mediaPort)
        m_media.serve();
    return m_api.port;
}

void ContentServer::Impl::stop() {
    // A stalled answer holds its worker, and stopping waits for every worker.
    m_fileFaults.releaseStalls();
    m_mediaFiles.releaseStalls();
    // Without media this listener has no thread, and its stop() returns at once.
    m_media.stop();
    m_api.stop();
}

void ContentServer::Impl::answerDownloadUrl(const httplib::Request &request,
                                            httplib::Response &response) const {
    const QString code = captured(request, 1);
    const std::optional<QString> relative = databasePath(code);
    // A malformed code and a missing database give the same 404. Looking for the file now avoids
    // signing an address that leads nowhere.
    if (!relative || !fileInside(m_options.contentDir, *relative))
        return sendError(response, 404, QStringLiteral("no database for %1").arg(code));
    // Signed in the relative form that the /files/ route captures, because verify() is later given
    // that captured text.
    const UrlSigner::Signature signature = m_signer.sign(*relative, now());
    // baseUrl() carries the port actually bound, so the address is right even when the options
    // asked for port 0.
    const QString address = baseUrl() + QStringLiteral("/files/") + *relative + QStringLiteral("?expires=") +
                            QString::number(signature.expires) + QStringLiteral("&signature=") +
                            signature.hex;
    sendJson(response, QJsonDocument(QJsonObject{{QStringLiteral("download_url"), address}}));
}

void ContentServer::Impl::answerSignedFile(const httplib::Request &request,
                                           httplib::Response &response) const {
    const QString relative = captured(request, 1);
    // Checked before the file is looked up, so a request with a bad signature gets 403 whether or
    // not the file exists.
    if (!m_signer.verify(relative, parameter(request, "expires").value_or(QString()),
                         parameter(request, "signature").value_or(QString()), now()))
        return sendError(response, 403, QStringLiteral("invalid or expired signature"));
    // The fault is found under the same relative path that /test/files-fault/ stored it under.
    answerFile(request, m_options.contentDir, relative, response, m_fileFaults.of(relative));
}

void ContentServer::Impl::answerFile(const httplib::Request &request, const QString &root,
                                     const QString &relative, httplib::Response &response,
                                     const Fault &fault) {
    const std::optional<QString> path = fileInside(root, relative);
    // streamFile() runs only when fileInside() found a file. A refused path, a missing file and a
    // file that cannot be streamed all end in the same 404.
    if (!path || !streamFile(request, response, *path, fault))
        sendError(response, 404, QStringLiteral("no such file"));
}

void ContentServer::Impl::answerReleases(const httplib::Request &request, httplib::Response &response) const {
    // The releases are read from the common database, so a content folder without it answers 404
    // before readReleases() is called.
    const std::optional<QString> commonDb = fileInside(m_options.contentDir, commonDbPath(kCommonDbName));
    if (!commonDb)
        return sendError(response, 404, QStringLiteral("no common database"));
    sendJson(response, QJsonDocument(readReleases(*commonDb, parameterSet(request, "langs[]"))));
}

void ContentServer::Impl::answerMessages(const httplib::Request &request, httplib::Response &response) const {
    // Optional fields stay unset when their parameter is absent, so a missing is_active is not
    // taken for false. A bad parameter throws before any message is loaded.
    MessageQuery query;
    query.langs = parameterSet(request, "langs[]");
    query.idsNotIn = parameterSet(request, "ids_not_in[]");
    query.type = parameter(request, "type");
    query.isActive = booleanParameter(request, "is_active");
    query.perPage = numberParameter(request, "per_page", 1);
    const QJsonArray data = selectMessages(loadMessages(m_options.contentDir), query);
    sendJson(response, QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}));
}

void ContentServer::Impl::answerUpdate(const QString &currentVersion, httplib::Response &response) const {
    // The version is the last segment of the address, so the client chooses it; text that does not
    // parse ends as a 400.
    const std::optional<SemanticVersion> current = SemanticVersion::parse(currentVersion);
    if (!current)
        throw BadRequest("current version is not a semantic version");
    const std::optional<QJsonObject> update =
        offeredUpdate(m_options.updatesDir, *current, baseUrl() + QStringLiteral("/updates"));
    // Having nothing to offer is a normal outcome, told by a 204 without a body rather than by an
    // error.
    if (!update) {
        response.status = 204;
        return;
    }
    sendJson(response, QJsonDocument(*update));
}

void ContentServer::Impl::answerTestBytes(const httplib::Request &request, httplib::Response &response) {
    const std::optional<quint64> size = numberParameter(request, "size", 0);
    // size=0 is a valid request for an empty body, so the test is on the optional and not on the
    // number.
    if (!size)
        throw BadRequest("size is required");
    // An absent length compares unequal to "omit", so the length is sent unless length=omit is
    // given.
    streamPattern(response, PatternStream{
                                .size = *size,
                                .withLength = parameter(request, "length") != QStringLiteral("omit"),
                                .pace = paceParameters(request),
                            });
}

void ContentServer::Impl::answerTestStatus(const httplib::Request &request, httplib::Response &response) {
    // The route lets only digits through. A number too large for int makes toInt() return 0, which
    // the range check below refuses.
    const int status = captured(request, 1).toInt();
    if (status < 200 || status > 599)
        throw BadRequest("status must be between 200 and 599");
    sendStatus(response, status);
}

void ContentServer::Impl::answerMediaFault(const httplib::Request &request, httplib::Response &response) {
    // DELETE stands for a normal Fault, which setFault() turns into removal, and its query is not
    // parsed. For PUT, a bad parameter gives 400 before the path is looked at.
    const Fault fault = request.method == "DELETE" ? Fault{} : faultParameters(request);
    if (!m_mediaFiles.setFault(captured(request, 1), fault))
        return sendError(response, 404, QStringLiteral("no such media file"));
    response.status = 204;
}

void ContentServer::Impl::answerFilesFault(const httplib::Request &request, httplib::Response &response) {
    const QString relative = captured(request, 1);
    // Required for PUT and DELETE alike, so a mistyped path is reported and not stored as a fault
    // that no request would meet.
    if (!fileInside(m_options.contentDir, relative))
        return sendError(response, 404, QStringLiteral("no such file"));
    if (request.method == "DELETE")
        m_fileFaults.restore(relative);
    else
        m_fileFaults.set(relative, faultParameters(request));
    response.status = 204;
}

void ContentServer::Impl::answerFilesTouch(const httplib::Request &request,
                                           httplib::Response &response) const {
    const std::optional<QString> path = fileInside(m_options.contentDir, captured(request, 1));
    if (!path)
        return sendError(response, 404, QStringLiteral("no such file"));
    // A missing file got a 404 above; a file that exists but cannot be changed is the server's
    // failure and gets a 500.
    if (!touchFile(*path))
        return sendError(response, 500, QStringLiteral("the file's date cannot be changed"));
    response.status = 204;
}

// Registers the routes but opens no port; that waits for start().
ContentServer::ContentServer(ServerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

// Stops explicitly before Impl is destroyed: its members go in reverse order, so the fault table
// and the media files would otherwise vanish while workers still used them, and stalled answers
// would not be released.
ContentServer::~ContentServer() {
    stop();
}

quint16 ContentServer::start() {
    return m_impl->start();
}

void ContentServer::stop() {
    m_impl->stop();
}

QString ContentServer::baseUrl() const {
    return m_impl->baseUrl();
}

QString ContentServer::mediaBaseUrl() const {
    return m_impl->mediaBaseUrl();
}

}  // namespace tobrenn::contentserver
