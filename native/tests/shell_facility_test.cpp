/*
 * Runs a table of addresses through one static check, which says whether an address may be handed
 * to another program.
 */
#include "shell/facilities/shell_facility.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

TEST(ShellFacility, handsOverOnlyWebMailAndTelephoneAddresses) {
    // The scheme alone does not decide: a web address needs a host, mailto: and tel: need
    // something after the colon, and a mail address is refused for an attach or attachment field
    // though subject, body and cc pass.
    const struct {
        const char *address;
        bool handed;
    } cases[] = {
        {"https://www.prophettobrenn.org/privacy-policy", true},
        {"http://example.org", true},
        {"mailto:developers@prophettobrenn.org", true},
        {"mailto:a@b.org?subject=Sermon%2012&body=Hello&cc=c@d.org", true},
        {"tel:+10000000000", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"http:///no-host", false},
        {"mailto:", false},
        {"tel:", false},
        // A mail program that attaches the file it names would send the reader's key away.
        {"mailto:a@b.org?attach=/home/reader/.ssh/id_ed25519", false},
        {"mailto:a@b.org?subject=x&Attachment=%2Fhome%2Freader%2F.bashrc", false},
        {"-help", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShellFacility::isExternalAddress(QString::fromUtf8(c.address)), c.handed) << c.address;
}

}  // namespace
}  // namespace tobrenn
