#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tobrenn::contentserver {

struct ServerOptions {
    // A folder written by tools/contentgen: common/common.db, <country>/zefira_<lang>.db ...
    QString contentDir;
    // Optional: manifest.json + packages + their .minisig files for the update endpoints.
    QString updatesDir;
    quint16 port = 0;  // 0: any free port
    // The sample media (see tools/samplemedia) on a listener of their own at this port (0: any
    // free port); none without it.
    std::optional<quint16> mediaPort;
};

// The content API and the update endpoints, answered from local folders on 127.0.0.1.
class ContentServer final {
public:
    explicit ContentServer(ServerOptions options);
    ~ContentServer();  // stops
    ContentServer(const ContentServer &) = delete;
    ContentServer &operator=(const ContentServer &) = delete;

    // Binds 127.0.0.1 only, serves on its own threads, returns the port. Throws
    // std::runtime_error when the port, or the media port, cannot be bound.
    quint16 start();
    void stop();
    QString baseUrl() const;       // "http://127.0.0.1:<port>"
    QString mediaBaseUrl() const;  // "http://127.0.0.1:<media port>/media", empty without media

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tobrenn::contentserver
