/*
 * Signs in at the Authentication emulator with the custom token the sample service issues for
 * chat, and checks that the user id and claims come back as the service gave them.
 */
#include "platform/firebase/rest_firebase_auth.h"
#include "sample/sample_fixture.h"
#include "support/auth_emulator.h"

using namespace vornex;
using namespace vornex::test;

// The sample service's custom tokens are the backend's: signed, with the
// identity service's audience, so the Authentication emulator takes them.
TEST_F(SampleTest, TheSampleCustomTokenSignsInThroughTheAuthenticationEmulator) {
    AuthEmulator& emulator = AuthEmulator::shared();
    // The emulator is shared, so accounts left by earlier tests are cleared first.
    emulator.clearAccounts();
    firebase::RestFirebaseAuth rest(
        firebase::RestFirebaseAuth::Options::emulator(emulator.origin(), "test-api-key"), {},
        clock);
    const sample::SampleAccount admin = service.account(QStringLiteral("admin"));
    const VornAuthResponse response = await(api.authenticateForChat(admin.email, admin.password));
    // Asserted before the token is dereferenced.
    ASSERT_TRUE(response.firebaseToken);

    const firebase::AuthUser user = await(rest.signInWithCustomToken(*response.firebaseToken));
    ASSERT_TRUE(response.user);
    EXPECT_EQ(user.uid, response.user->id);
    const firebase::IdTokenResult token = await(rest.getIdTokenResult());
    EXPECT_EQ(token.textClaim("mongoUserId"), response.user->id);
    EXPECT_EQ(token.textClaim("callSign"), admin.callSign);
    EXPECT_EQ(token.textClaim("role"), "admin");
}
