/*
 * Checks that the home page read from a SettingsStore keeps a stored address only when it is a
 * well-formed http, https or file address, and otherwise falls back to the help page in the
 * program directory. Each parameter row writes its text into a store kept in a temporary folder,
 * or writes nothing when the row's text is null. It then compares storedHomePage against either
 * the trimmed text or helpPageAddress. A second test ties defaultHomePage to that same help page
 * address.
 */
#include "desk/start/homepage.h"

#include "common/store/settingsstore.h"
#include "desk/media/helppage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tamsel::SettingsStore;
using tamsel::desk::storedHomePage;

struct AddressCase {
    const char* name;
    const char16_t* stored;
    bool kept; // false: the help page is used instead
};

class HomePageAddress : public ::testing::TestWithParam<AddressCase> {
protected:
    // Every store and program path below is built from this folder, so a failed temporary folder
    // stops the test before any path is used.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
};

TEST_P(HomePageAddress, StoredWebOrFileAddressWinsAnythingElseGivesTheHelpPage)
{
    SettingsStore store(dir_.filePath(QStringLiteral("store")));
    const QString programDir = dir_.filePath(QStringLiteral("program"));
    const QString stored = QString::fromUtf16(GetParam().stored);
    // A null pointer in the row gives a null QString, so the NothingStored row reads from a store
    // that was never written.
    if (!stored.isNull()) {
        ASSERT_TRUE(store.setValue(tamsel::kDeskStoreApp, tamsel::desk::kHomePageSection,
                                   tamsel::desk::kHomePageKey, stored));
    }
    const QString expected = GetParam().kept ? stored.trimmed() : tamsel::helpPageAddress(programDir);
    EXPECT_EQ(storedHomePage(store, programDir), expected);
}

// The last argument names each generated test after its row's name field, so a failure reads as,
// for example, Addresses/HomePageAddress.ScriptScheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, HomePageAddress,
    ::testing::Values(AddressCase{"NothingStored", nullptr, false}, AddressCase{"Empty", u"", false},
                      AddressCase{"Http", u"http://127.0.0.1/tamsel/", true},
                      AddressCase{"Https", u"https://example.org/a?b=c", true},
                      AddressCase{"HttpsUpperCaseScheme", u"HTTPS://example.org/", true},
                      AddressCase{"FileAddress", u"file:///tmp/page.html", true},
                      AddressCase{"SurroundingBlanks", u"  https://example.org/  ", true},
                      AddressCase{"HttpWithoutHost", u"http:///path", false},
                      AddressCase{"RelativePath", u"help/page.html", false},
                      AddressCase{"PlainWords", u"官方网站", false},
                      AddressCase{"ScriptScheme", u"javascript:alert(1)", false},
                      AddressCase{"OtherScheme", u"smb://server/share", false},
                      AddressCase{"Malformed", u"http://exa mple.org/", false}),
    [](const ::testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

TEST(HomePageDefault, IsTheHelpPageInTheProgramDirectory)
{
    EXPECT_EQ(tamsel::desk::defaultHomePage(QStringLiteral("/opt/x")), tamsel::helpPageAddress(QStringLiteral("/opt/x")));
    EXPECT_TRUE(tamsel::desk::defaultHomePage(QStringLiteral("/opt/x")).startsWith(u"file:///opt/x/"));
}

} // namespace
