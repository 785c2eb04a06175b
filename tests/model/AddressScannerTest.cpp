// SPDX-License-Identifier: MIT
#include "model/AddressScanner.h"

#include "model/Text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

namespace {

using Address = std::optional<std::string>;

/// What is remembered after all these deliveries; each text is what the delivery adds.
Address afterDeliveries(const std::vector<std::string>& pieces) {
    AddressScanner scanner;
    std::string text;
    Address remembered;
    for (const std::string& piece : pieces) {
        text += piece;
        remembered = scanner.scan(text);
    }
    return remembered;
}

/// One code point of well-formed text, the plain way.
char32_t takeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0xF0) {
        length = 4;
        value = lead & 0x07U;
    } else if (lead >= 0xE0) {
        length = 3;
        value = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        length = 2;
        value = lead & 0x1FU;
    }
    for (std::size_t index = 1; index < length; ++index) {
        value = (value << 6U) | (static_cast<unsigned char>(text[index]) & 0x3FU);
    }
    text.remove_prefix(length);
    return value;
}

/// Reads all of a text again at every delivery.
class FullRescan final {
public:
    Address scan(std::string_view text) {
        std::string_view token = text.substr(0, 0);
        while (!text.empty()) {
            const char* const start = text.data();
            if (text::isWhiteSpace(takeCodePoint(text))) {
                look(token);
                token = text.substr(0, 0);
            } else {
                const char* const tokenStart = token.empty() ? start : token.data();
                token = {tokenStart, static_cast<std::size_t>(text.data() - tokenStart)};
            }
        }
        look(token);
        return remembered_;
    }

private:
    void look(std::string_view token) {
        if (const auto address = dashboardAddress(token);
            address && token.size() <= AddressScanner::maximumTokenBytes) {
            remembered_ = address;
        }
    }

    Address remembered_;
};

/// Memory of its own pages, of which the older part can be closed to every reader.
class ClosableText final {
public:
    explicit ClosableText(std::size_t capacity)
        : capacity_(capacity),
          start_(
              mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
        EXPECT_NE(start_, MAP_FAILED);
    }

    ~ClosableText() { munmap(start_, capacity_); }

    ClosableText(const ClosableText&) = delete;
    ClosableText& operator=(const ClosableText&) = delete;

    void append(std::string_view piece) {
        std::memcpy(static_cast<char*>(start_) + size_, piece.data(), piece.size());
        size_ += piece.size();
    }

    /// Whoever reads what lies further back than `bytes`, to the page, is killed.
    void closeAllBut(std::size_t bytes) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t closed = size_ > bytes ? (size_ - bytes) / page * page : 0;
        ASSERT_EQ(mprotect(start_, closed, PROT_NONE), 0);
    }

    std::string_view text() const { return {static_cast<const char*>(start_), size_}; }

private:
    std::size_t capacity_ = 0;
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

TEST(DashboardAddress, takesTheSchemeAndTheHostWithAnyPortAndPath) {
    for (const std::string address :
         {"http://127.0.0.1:1000/", "http://127.0.0.1", "http://127.0.0.1/", "http://127.0.0.1:",
          "http://127.0.0.1:/", "http://127.0.0.1:0/", "http://127.0.0.1:65535",
          "http://127.0.0.1:00080/", "http://127.0.0.1?x=1", "http://127.0.0.1#top",
          "http://127.0.0.1:80?x=/@b#c", "http://127.0.0.1/a/../b;c,d/[e]?q=http://other/",
          "http://127.0.0.1/%20%E2%82%ac", "http://127.0.0.1/(Ctrl-C", "http://user@127.0.0.1/",
          "http://user:pass%40word@127.0.0.1:8/", "http://@127.0.0.1/", "http://127.0.0.1/@host",
          "http://a.b-c_d~!$&'()*+,;=@127.0.0.1/"}) {
        EXPECT_EQ(dashboardAddress(address), address);
    }
}

TEST(DashboardAddress, refusesEveryOtherSchemeAndHost) {
    for (const std::string address :
         {"",
          "http",
          "http:",
          "http:/",
          "http://",
          "127.0.0.1:1000",
          "https://127.0.0.1/",
          "HTTP://127.0.0.1/",
          "Http://127.0.0.1/",
          "http:/127.0.0.1",
          "http:127.0.0.1",
          "http:///127.0.0.1",
          "ftp://127.0.0.1/",
          "xhttp://127.0.0.1/",
          "(http://127.0.0.1/)",
          "http://localhost:1000/",
          "http://127.1/",
          "http://2130706433/",
          "http://0x7f.0.0.1/",
          "http://0177.0.0.1/",
          "http://127.0.0.01/",
          "http://127.0.0.1./",
          "http://127.0.0.2/",
          "http://127.0.0.1.evil/",
          "http://127.0.0.1evil/",
          "http://127.0.0.1%2eevil/",
          "http://127.0.0.1%00/",
          "http://[::1]/",
          "http://[127.0.0.1]/",
          "http://0.0.0.0/",
          "http://１２７.0.0.1/",
          "http://127。0.0.1/",
          "http://evil/127.0.0.1",
          "http://evil?@127.0.0.1/",
          "http://evil#@127.0.0.1/",
          "http://127.0.0.1@evil/",
          "http://127.0.0.1:80@evil/"}) {
        EXPECT_EQ(dashboardAddress(address), std::nullopt) << address;
    }
}

TEST(DashboardAddress, refusesABackslashWithWhichParsersDisagreeAboutTheHost) {
    EXPECT_EQ(dashboardAddress(R"(http://evil.example\@127.0.0.1/)"), std::nullopt);
    EXPECT_EQ(dashboardAddress(R"(http://127.0.0.1\@evil.example/)"), std::nullopt);
    EXPECT_EQ(dashboardAddress(R"(http://127.0.0.1/a\b)"), std::nullopt);
}

TEST(DashboardAddress, refusesPortsThatAreNone) {
    for (const std::string port :
         {"65536", "99999", "000080", "8o", "-1", "+1", "0x50", "80:80", ":", "８０", "8 "}) {
        EXPECT_EQ(dashboardAddress("http://127.0.0.1:" + port + "/"), std::nullopt) << port;
    }
}

TEST(DashboardAddress, refusesUserInformationBeyondWhatAnAddressMayHold) {
    for (const std::string user : {"a@b", "@", "é", "a[b]", "%4", "%zz"}) {
        EXPECT_EQ(dashboardAddress("http://" + user + "@127.0.0.1/"), std::nullopt) << user;
    }
}

TEST(DashboardAddress, refusesCharactersThatNoAddressHolds) {
    std::vector<std::string> forbidden = {"\"", "<", ">",  "^",    "{",      "|",
                                          "}",  "`", "\\", "\x7F", "\u0080", "\u009F"};
    for (char control = 0; control <= ' '; ++control) {
        forbidden.emplace_back(1, control);
    }
    for (const std::string& character : forbidden) {
        EXPECT_EQ(dashboardAddress("http://127.0.0.1/a" + character + "b"), std::nullopt);
        EXPECT_EQ(dashboardAddress("http://127.0.0.1/?" + character), std::nullopt);
    }
}

TEST(DashboardAddress, refusesAPercentSignThatEncodesNothing) {
    for (const std::string part : {"%", "%2", "%2g", "%g2", "%%41", "a%"}) {
        EXPECT_EQ(dashboardAddress("http://127.0.0.1/" + part), std::nullopt) << part;
    }
}

TEST(DashboardAddress, percentEncodesCharactersBeyondAscii) {
    EXPECT_EQ(
        dashboardAddress("http://127.0.0.1/é?€#😀"),
        "http://127.0.0.1/%C3%A9?%E2%82%AC#%F0%9F%98%80");
    EXPECT_EQ(
        dashboardAddress("http://127.0.0.1/\u00A1\uFFFD"), "http://127.0.0.1/%C2%A1%EF%BF%BD");
    EXPECT_EQ(dashboardAddress("http://127.0.0.1é/"), std::nullopt);
    EXPECT_EQ(dashboardAddress("http://127.0.0.1:8é/"), std::nullopt);
}

TEST(AddressScanner, findsTheAddressInALineOfText) {
    EXPECT_EQ(
        afterDeliveries({"Serving on http://127.0.0.1:1000/ (Ctrl-C to stop)\n"}),
        "http://127.0.0.1:1000/");
}

TEST(AddressScanner, findsNothingInAnyOtherOutput) {
    EXPECT_EQ(afterDeliveries({""}), std::nullopt);
    EXPECT_EQ(afterDeliveries({" \n"}), std::nullopt);
    EXPECT_EQ(afterDeliveries({"http://localhost:1000/\n"}), std::nullopt);
    EXPECT_EQ(afterDeliveries({"at https://127.0.0.1/ or HTTP://127.0.0.1/"}), std::nullopt);
    EXPECT_EQ(afterDeliveries({"(http://127.0.0.1:1000/)"}), std::nullopt);
}

TEST(AddressScanner, takesTheLastOfSeveralAddresses) {
    const std::string first = "http://127.0.0.1:1000/\n";
    const std::string second = "http://127.0.0.1:2000/\n";
    EXPECT_EQ(afterDeliveries({first + second}), "http://127.0.0.1:2000/");
    EXPECT_EQ(afterDeliveries({first, second}), "http://127.0.0.1:2000/");
    EXPECT_EQ(afterDeliveries({first, "http://localhost/\n"}), "http://127.0.0.1:1000/");
}

TEST(AddressScanner, partsTheTextAtEveryUnicodeWhiteSpace) {
    for (const std::string space :
         {"\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u200A",
          "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\r\n \u00A0"}) {
        EXPECT_EQ(
            afterDeliveries({"a" + space + "http://127.0.0.1/" + space + "b"}),
            "http://127.0.0.1/");
    }
    EXPECT_EQ(afterDeliveries({"\u200Bhttp://127.0.0.1/"}), std::nullopt);
    EXPECT_EQ(afterDeliveries({"http://127.0.0.1/\u200B"}), "http://127.0.0.1/%E2%80%8B");
}

TEST(AddressScanner, followsAnAddressThatArrivesInPieces) {
    AddressScanner scanner;
    const std::string line = "on http://127.0.0.1:1000/x\n";
    for (std::size_t length = 0; length <= line.size(); ++length) {
        const auto token = line.substr(0, length).substr(std::min<std::size_t>(length, 3));
        const bool isComplete = length >= std::string_view("on http://127.0.0.1").size();
        EXPECT_EQ(
            scanner.scan(std::string_view(line).substr(0, length)),
            isComplete ? Address(token.substr(0, token.find('\n'))) : std::nullopt);
    }
}

TEST(AddressScanner, returnsToTheLastAddressWhenALaterOneGrowsIntoSomethingElse) {
    EXPECT_EQ(
        afterDeliveries({"http://127.0.0.1:1/ http://127.0.0.1:2", ".evil.example/"}),
        "http://127.0.0.1:1/");
    EXPECT_EQ(
        afterDeliveries({"http://127.0.0.1:1/ http://127.0.0.1:2", ".evil/ http://127.0.0.1:3"}),
        "http://127.0.0.1:3");
}

TEST(AddressScanner, keepsTheEarlyFormOfTheOnlyAddress) {
    EXPECT_EQ(afterDeliveries({"http://127.0.0.1", ".evil.example/ "}), "http://127.0.0.1");
}

TEST(AddressScanner, doesNotTakeAnEndlessTokenForAnAddress) {
    const std::string start = "http://127.0.0.1/";
    const std::string longest =
        start + std::string(AddressScanner::maximumTokenBytes - start.size(), 'x');
    EXPECT_EQ(afterDeliveries({longest + " "}), longest);
    EXPECT_EQ(afterDeliveries({longest + "x "}), std::nullopt);
    EXPECT_EQ(afterDeliveries({longest + "x"}), std::nullopt);
    EXPECT_EQ(afterDeliveries({longest + "x", "xx http://127.0.0.1:2/"}), "http://127.0.0.1:2/");
}

TEST(AddressScanner, seesThroughACharacterThatArrivesInPieces) {
    const std::string address = "http://127.0.0.1/";
    for (const std::string character : {"é", "€", "😀", "\u00A0", "\u3000"}) {
        AddressScanner scanner;
        FullRescan rescan;
        text::Utf8Repair repair;
        for (const char byte : address + character + "x " + character + address + character) {
            repair.append(std::string_view(&byte, 1));
            ASSERT_EQ(scanner.scan(repair.text()), rescan.scan(repair.text())) << character;
        }
    }
}

TEST(AddressScanner, remembersAnAddressWhoseTextHasBeenDropped) {
    AddressScanner scanner;
    const std::string filling(1000, '.');
    scanner.scan("http://127.0.0.1:1/ " + filling);
    EXPECT_EQ(scanner.scan("..."), "http://127.0.0.1:1/");
    EXPECT_EQ(scanner.scan("... http://127.0.0.1:2"), "http://127.0.0.1:2");
    EXPECT_EQ(scanner.scan("... http://127.0.0.1:2.evil"), "http://127.0.0.1:1/");
    EXPECT_EQ(
        scanner.scan("... http://127.0.0.1:2.evil http://127.0.0.1:3/\n"), "http://127.0.0.1:3/");
}

TEST(AddressScanner, doesNotTrustATokenWhoseBeginningMayHaveBeenDropped) {
    AddressScanner scanner;
    const std::string filling(1000, '.');
    EXPECT_EQ(scanner.scan(filling + "https://evil/?http://127.0.0.1"), std::nullopt);
    EXPECT_EQ(scanner.scan("http://127.0.0.1:1"), std::nullopt);
    EXPECT_EQ(scanner.scan("http://127.0.0.1:1/x"), std::nullopt);
    EXPECT_EQ(scanner.scan("http://127.0.0.1:1/x "), std::nullopt);
    EXPECT_EQ(scanner.scan("http://127.0.0.1:1/x http://127.0.0.1:2"), "http://127.0.0.1:2");
}

TEST(AddressScanner, findsWhatAFullRescanFindsHoweverTheOutputArrives) {
    const std::array<std::string, 22> parts = {
        "http://127.0.0.1",
        "http://127.0.0.1",
        "http://",
        "127.0.0.1",
        ":8",
        ":65535",
        "6",
        "/",
        "/path",
        "@",
        "%2",
        "é",
        "€",
        "😀",
        "\u00A0",
        "\u3000",
        " ",
        "\n",
        "\xFF",
        "\xC2",
        ".evil",
        std::string(3000, 'x')};
    std::mt19937 random(20231114); // NOLINT(bugprone-random-generator-seed): repeatable
    const auto below = [&random](std::size_t limit) { return random() % limit; };
    int found = 0;
    for (int round = 0; round < 800; ++round) {
        std::string output;
        for (std::size_t count = below(40); count > 0; --count) {
            output += parts[below(parts.size())];
        }
        AddressScanner scanner;
        FullRescan rescan;
        text::Utf8Repair repair;
        std::string_view rest = output;
        while (!rest.empty()) {
            const std::size_t size =
                1 + below(below(2) == 0 ? 4 : std::max<std::size_t>(rest.size(), 1));
            repair.append(rest.substr(0, size));
            rest.remove_prefix(std::min(size, rest.size()));
            const auto expected = rescan.scan(repair.text());
            ASSERT_EQ(scanner.scan(repair.text()), expected) << output;
            found += expected ? 1 : 0;
        }
    }
    EXPECT_GT(found, 500);
}

TEST(AddressScanner, looksAtNothingThatLiesFurtherBackThanOneToken) {
    constexpr std::size_t capacity = std::size_t{3} << 20U;
    for (const std::string piece : {"a line of text\n", "withoutAnyWhiteSpace", "é"}) {
        ClosableText output(capacity);
        output.append("http://127.0.0.1:1/ ");
        AddressScanner scanner;
        std::string delivery;
        while (delivery.size() < 60'000) {
            delivery += piece;
        }
        while (output.text().size() + delivery.size() < capacity) {
            output.append(delivery);
            ASSERT_EQ(scanner.scan(output.text()), "http://127.0.0.1:1/");
            output.closeAllBut(AddressScanner::maximumTokenBytes);
        }
        output.append(" http://127.0.0.1:2/");
        EXPECT_EQ(scanner.scan(output.text()), "http://127.0.0.1:2/");
    }
}

} // namespace vorla
