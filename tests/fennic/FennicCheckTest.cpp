// SPDX-License-Identifier: MIT
#include "fennic/FennicCheck.h"

#include "fennic/TlsServer.h"
#include "linux/FileDescriptor.h"

#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace vorla {

namespace {

using namespace std::chrono_literals;

constexpr int waitLimitMilliseconds = 60000;
const std::string body = R"({"task":"Sort","quota":{}})";

/// Short for a test that waits until it is over, and long for a step of an exchange even if the
/// machine is busy.
constexpr std::chrono::milliseconds interval = 3s;

/// One check, from its start to its report.
class Exchange final {
public:
    explicit Exchange(
        const QString& host, std::chrono::milliseconds timeoutInterval = 60s,
        const char* authority = "authority", std::string text = body)
        : check_(std::make_unique<FennicCheck>(
              FennicCheck::Settings{
                  .url = QUrl("https://" + host + "/api/fennic"),
                  .tls = FennicCheck::tlsTrusting(
                      *authority == '\0' ? QString() : certificateFile(authority)),
                  .timeoutInterval = timeoutInterval},
              QByteArray::fromStdString(text), [this](std::optional<FennicAnswer> answer) {
                  ++reports_;
                  answer_ = std::move(answer);
              })) {}

    /// What was reported, once that has happened.
    std::optional<FennicAnswer> wait() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return reports_ > 0; }, waitLimitMilliseconds));
        // A second report would come with what is still under way.
        check_.reset();
        QTest::qWait(0);
        EXPECT_EQ(reports_, 1);
        return answer_;
    }

    void cancel() { check_.reset(); }

    int reports() const { return reports_; }

private:
    int reports_ = 0;
    std::optional<FennicAnswer> answer_;
    std::unique_ptr<FennicCheck> check_;
};

std::optional<FennicAnswer> outcomeOf(TlsServer::Answer behaviour) {
    TlsServer server;
    server.answerWith({std::move(behaviour)});
    return Exchange(server.host()).wait();
}

TlsServer::Answer later(std::chrono::milliseconds delay, TlsServer::Answer behaviour) {
    return [delay, behaviour = std::move(behaviour)](QSslSocket& socket) {
        QTimer::singleShot(delay, &socket, [&socket, behaviour] { behaviour(socket); });
    };
}

/// A port of the loopback that takes no connection: as many as it lets wait do so already, and
/// nobody answers them.
class FullQueue final {
public:
    FullQueue() {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* const pointer = reinterpret_cast<sockaddr*>(&address);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_.number(), pointer, length), 0);
        EXPECT_EQ(listen(listener_.number(), 0), 0);
        EXPECT_EQ(getsockname(listener_.number(), pointer, &length), 0);
        port_ = ntohs(address.sin_port);
        // Even with the shortest queue there is room for one or two.
        for (const auto& client : clients_) {
            if (connect(client.number(), pointer, length) != 0) {
                EXPECT_EQ(errno, EINPROGRESS);
            }
        }
    }

    QString host() const { return QString("127.0.0.1:%1").arg(port_); }

    /// Whether somebody still waits to be let in to the queue.
    bool isFull() const {
        tcp_info state = {};
        socklen_t length = sizeof state;
        const int last = clients_.back().number();
        return getsockopt(last, IPPROTO_TCP, TCP_INFO, &state, &length) == 0 &&
               state.tcpi_state == TCP_SYN_SENT;
    }

private:
    static FileDescriptor newSocket() {
        return FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    }

    FileDescriptor listener_ = newSocket();
    std::array<FileDescriptor, 4> clients_ = {newSocket(), newSocket(), newSocket(), newSocket()};
    std::uint16_t port_ = 0;
};

std::string location(const QString& address) {
    return "Location: " + address.toStdString() + "\r\n";
}

} // namespace

TEST(FennicCheck, sendsOnePostWithNothingBesidesWhatIsNeeded) {
    TlsServer server;
    server.answerWith({answer(200, goodBody)});
    Exchange(server.host()).wait();
    ASSERT_EQ(server.requests().size(), 1U);
    const std::vector<std::string> expected = {
        "POST /api/fennic HTTP/1.1",
        "Host: " + server.host().toStdString(),
        "User-Agent: VorlaUsageFennic",
        "Content-Type: application/json",
        "Accept: application/json",
        "Content-Length: 26",
        "Connection: close"};
    EXPECT_EQ(server.requests()[0].headLines, expected);
    EXPECT_EQ(server.requests()[0].body, body);
}

TEST(FennicCheck, keepsNothingFromOneCheckToTheNext) {
    TlsServer server;
    server.answerWith({answer(
        200, goodBody,
        "Set-Cookie: id=1; Secure\r\nETag: \"1\"\r\nCache-Control: max-age=999\r\n")});
    Exchange(server.host()).wait();
    Exchange(server.host()).wait();
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[0].headLines, server.requests()[1].headLines);
}

TEST(FennicCheck, sendsALongTextWhole) {
    TlsServer server;
    server.answerWith({answer(200, goodBody)});
    const std::string text(5'000'000, 'x');
    EXPECT_TRUE(Exchange(server.host(), 60s, "authority", text).wait());
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].body, text);
}

TEST(FennicCheck, reportsStatusAndBodyWhateverTheyAre) {
    for (const int status : {200, 201, 301, 302, 303, 400, 401, 404, 407, 500, 503}) {
        const FennicAnswer expected = {.status = status, .body = "Some text"};
        EXPECT_EQ(outcomeOf(answer(status, "Some text")), expected) << status;
    }
}

TEST(FennicCheck, takesAnAnswerThatEndsWithTheConnection) {
    const FennicAnswer expected = {.status = 200, .body = std::string(goodBody)};
    EXPECT_EQ(outcomeOf(raw("HTTP/1.1 200 OK\r\n\r\n" + expected.body)), expected);
}

TEST(FennicCheck, takesACompleteAnswerEvenIfTheConnectionBreaksThen) {
    const auto outcome = outcomeOf([](QSslSocket& socket) {
        send(socket, answerText(200, goodBody));
        socket.abort();
    });
    EXPECT_EQ(outcome, (FennicAnswer{.status = 200, .body = std::string(goodBody)}));
}

TEST(FennicCheck, doesNotWaitForTheConnectionToEndOnceTheAnswerIsComplete) {
    const auto outcome =
        outcomeOf([](QSslSocket& socket) { send(socket, answerText(200, goodBody)); });
    EXPECT_EQ(outcome, (FennicAnswer{.status = 200, .body = std::string(goodBody)}));
}

TEST(FennicCheck, failsIfTheAnswerIsCutShort) {
    const std::string text = answerText(200, goodBody);
    for (const std::size_t length : {std::size_t(0), std::size_t(9), text.size() - 1}) {
        EXPECT_EQ(outcomeOf(raw(text.substr(0, length))), std::nullopt) << length;
    }
}

TEST(FennicCheck, saysWhenTheServerDoesNotSpeakHttp) {
    EXPECT_EQ(outcomeOf(raw("220 mail.example ready\r\n")), FennicAnswer());
}

TEST(FennicCheck, failsIfTheAnswerIsTenMebibytes) {
    const std::string ten(10 * 1048576, 'x');
    EXPECT_EQ(outcomeOf(answer(200, ten)), std::nullopt);
    EXPECT_EQ(outcomeOf(raw("HTTP/1.1 200 OK\r\n\r\n" + ten)), std::nullopt);
}

TEST(FennicCheck, takesAnAnswerOfOneMebibyte) {
    const FennicAnswer expected = {.status = 200, .body = std::string(1048576, 'x')};
    EXPECT_EQ(outcomeOf(answer(200, expected.body)), expected);
}

TEST(FennicCheck, failsIfNobodyListens) {
    // The port is nobody else's as long as a socket has it, which does not listen.
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const QString host = QString("127.0.0.1:%1").arg(holder.localPort());
    EXPECT_EQ(Exchange(host).wait(), std::nullopt);
}

TEST(FennicCheck, failsIfTheNameCannotBeLookedUp) {
    // Longer than a name server could be asked about, so that none is.
    const QString label(64, 'x');
    EXPECT_EQ(Exchange(label + ".invalid").wait(), std::nullopt);
}

TEST(FennicCheck, failsIfTheServerDoesNotSpeakTls) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    EXPECT_EQ(Exchange(QString("localhost:%1").arg(server.serverPort())).wait(), std::nullopt);
}

TEST(FennicCheck, trustsNoCertificateOfAnotherAuthorityNameOrTime) {
    for (const char* certificate : {"server-of-stranger", "server-elsewhere", "server-expired"}) {
        TlsServer server(certificate);
        server.answerWith({answer(200, goodBody)});
        EXPECT_EQ(Exchange(server.host()).wait(), std::nullopt) << certificate;
        EXPECT_TRUE(server.requests().empty()) << certificate;
    }
}

TEST(FennicCheck, trustsNoAuthorityOfItsOwnUnlessAFileIsNamed) {
    TlsServer server;
    server.answerWith({answer(200, goodBody)});
    EXPECT_EQ(Exchange(server.host(), 60s, "").wait(), std::nullopt);
    EXPECT_TRUE(server.requests().empty());
}

TEST(FennicCheck, givesUpWhenNothingMovesForTheInterval) {
    TlsServer server;
    server.answerWith({staySilent});
    EXPECT_EQ(Exchange(server.host(), interval).wait(), std::nullopt);
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST(FennicCheck, givesUpOnAServerThatNeverTakesTheConnection) {
    const FullQueue queue;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(queue.host(), interval).wait(), std::nullopt);
    // The toolkit's timers may be early by a twentieth.
    EXPECT_GT(std::chrono::steady_clock::now() - start, interval * 9 / 10);
    EXPECT_TRUE(queue.isFull());
}

TEST(FennicCheck, givesUpOnAServerThatNeverFinishesItsGreeting) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString host = QString("localhost:%1").arg(server.serverPort());
    EXPECT_EQ(Exchange(host, interval).wait(), std::nullopt);
    EXPECT_TRUE(server.hasPendingConnections());
}

TEST(FennicCheck, givesUpOnAnAnswerThatStops) {
    TlsServer server;
    server.answerWith({[](QSslSocket& socket) { socket.write("HTTP/1.1 200 OK\r\n"); }});
    EXPECT_EQ(Exchange(server.host(), interval).wait(), std::nullopt);
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST(FennicCheck, waitsAsLongAsBytesKeepComing) {
    TlsServer server;
    server.answerWith({[](QSslSocket& socket) {
        const auto rest = std::make_shared<std::string>(answerText(200, goodBody));
        auto* timer = new QTimer(&socket);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, rest] {
            send(socket, rest->substr(0, 15));
            rest->erase(0, 15);
        });
        timer->start(interval / 10);
    }});
    const auto start = std::chrono::steady_clock::now();
    Exchange run(server.host(), interval);
    EXPECT_EQ(run.wait(), (FennicAnswer{.status = 200, .body = std::string(goodBody)}));
    EXPECT_GT(std::chrono::steady_clock::now() - start, interval);
}

TEST(FennicCheck, waitsThirtySecondsUnlessToldOtherwise) {
    EXPECT_EQ(FennicCheck::Settings().timeoutInterval, 30s);
}

TEST(FennicCheck, closesTheConnectionAndReportsNothingWhenItIsCancelled) {
    TlsServer server;
    server.answerWith({staySilent});
    Exchange run(server.host());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.requests().size() == 1; }, waitLimitMilliseconds));
    EXPECT_EQ(server.openConnections(), 1);
    run.cancel();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.openConnections() == 0; }, waitLimitMilliseconds));
    EXPECT_EQ(run.reports(), 0);
}

TEST(FennicCheck, followsARedirectThatKeepsMethodAndOrigin) {
    for (const int status : {307, 308}) {
        TlsServer server;
        const std::string target = location("https://" + server.host() + "/v2/fennic?x=1#part");
        server.answerWith({answer(status, "Elsewhere", target), answer(200, goodBody)});
        EXPECT_EQ(
            Exchange(server.host()).wait(),
            (FennicAnswer{.status = 200, .body = std::string(goodBody)}));
        ASSERT_EQ(server.requests().size(), 2U);
        EXPECT_EQ(server.requests()[1].headLines[0], "POST /v2/fennic?x=1 HTTP/1.1");
        EXPECT_EQ(server.requests()[1].body, body);
    }
}

TEST(FennicCheck, followsARelativeRedirect) {
    TlsServer server;
    server.answerWith({answer(307, "", "location: ../other\r\n"), answer(200, goodBody)});
    Exchange(server.host()).wait();
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[1].headLines[0], "POST /other HTTP/1.1");
}

TEST(FennicCheck, followsFiveRedirectsAndNoMore) {
    TlsServer server;
    server.answerWith({answer(307, "On", "Location: /again\r\n")});
    EXPECT_EQ(Exchange(server.host()).wait(), (FennicAnswer{.status = 307, .body = "On"}));
    EXPECT_EQ(server.requests().size(), 6U);
}

TEST(FennicCheck, followsNoRedirectThatWouldBecomeAnotherRequest) {
    for (const int status : {301, 302, 303, 300, 304}) {
        TlsServer server;
        server.answerWith({answer(status, "", "Location: /other\r\n"), answer(200, goodBody)});
        EXPECT_EQ(Exchange(server.host()).wait(), (FennicAnswer{.status = status, .body = ""}));
        EXPECT_EQ(server.requests().size(), 1U);
    }
}

TEST(FennicCheck, sendsTheTaskToNoOtherOrigin) {
    TlsServer other;
    other.answerWith({answer(200, goodBody)});
    TlsServer server;
    const QString port = QString::number(server.serverPort());
    for (const QString& target :
         {"https://" + other.host() + "/", "http://localhost:" + port + "/",
          "https://127.0.0.1:" + port + "/", "//elsewhere.example:" + port + "/",
          "https://user:secret@localhost:" + port + "/", QString("https://localhost:99999/"),
          QString("ftp:x"), QString("file:///etc/hostname")}) {
        server.answerWith({answer(307, "No", location(target))});
        EXPECT_EQ(Exchange(server.host()).wait(), (FennicAnswer{.status = 307, .body = "No"}))
            << target.toStdString();
    }
    EXPECT_TRUE(other.requests().empty());
}

TEST(FennicCheck, takesARedirectWithoutALocationAsAnAnswer) {
    EXPECT_EQ(outcomeOf(answer(307, "No")), (FennicAnswer{.status = 307, .body = "No"}));
}

TEST(FennicCheck, takesARedirectToNowhereAsAnAnswer) {
    for (const QString target : {"", "%", "/a b", "//[::1/", "https://local host/"}) {
        TlsServer server;
        server.answerWith({answer(307, "No", location(target))});
        EXPECT_EQ(Exchange(server.host()).wait(), (FennicAnswer{.status = 307, .body = "No"}))
            << target.toStdString();
        EXPECT_EQ(server.requests().size(), 1U) << target.toStdString();
    }
}

TEST(FennicCheck, giveUpIntervalBeginsAnewWithEachRedirect) {
    const auto redirect = later(interval * 3 / 5, answer(307, "", "Location: /other\r\n"));
    TlsServer server;
    server.answerWith({redirect, redirect, staySilent});
    EXPECT_EQ(Exchange(server.host(), interval).wait(), std::nullopt);
    // The third request was sent when more than an interval had gone by in all.
    EXPECT_EQ(server.requests().size(), 3U);
}

TEST(FennicCheck, tellsTheSystemsProxyNoMoreThanTheHost) {
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    std::string told;
    QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
        QTcpSocket* socket = proxy.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&told, socket] {
            told += socket->readAll().toStdString();
            if (told.ends_with("\r\n\r\n")) {
                socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            }
        });
    });
    qputenv("https_proxy", QString("http://127.0.0.1:%1").arg(proxy.serverPort()).toUtf8());
    const auto outcome = Exchange("service.example").wait();
    qunsetenv("https_proxy");
    EXPECT_EQ(outcome, std::nullopt);
    EXPECT_TRUE(told.starts_with("CONNECT service.example:443 HTTP/1.1\r\n")) << told;
    // Newer versions of the toolkit write the names of headers in small letters.
    EXPECT_NE(told.find("gent: VorlaUsageFennic\r\n"), std::string::npos) << told;
    EXPECT_EQ(told.find("Mozilla"), std::string::npos) << told;
    EXPECT_EQ(told.find("Sort"), std::string::npos) << told;
}

} // namespace vorla
