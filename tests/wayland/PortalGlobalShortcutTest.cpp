// The global shortcut through the GlobalShortcuts portal, against a stand-in portal on a private
// session bus (the test runs under dbus-run-session): what is asked for, each way of not getting
// it, the shortcut held until a new one is bound, presses from the portal alone, and whether the
// desktop offers global shortcuts at all.
#include "wayland/PortalGlobalShortcut.h"
#include "StandInShortcuts.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

const QKeyCombination kCtrlAltZ = Qt::ControlModifier | Qt::AltModifier | Qt::Key_Z;
const QString kAppId = QStringLiteral("org.example.lupix");

// Runs the event loop until `shortcut` answers (10 s at most).
std::string BindAnswer(lupix::wayland::PortalGlobalShortcut& shortcut, QKeyCombination combination)
{
    // Stays empty until the callback runs, which keeps "no answer" apart from the empty string,
    // the answer for a shortcut that was bound.
    std::optional<std::string> answer;
    QEventLoop loop;
    shortcut.Bind(combination, [&](std::string refusal) {
        answer = std::move(refusal);
        loop.quit();
    });
    // Bind may answer before it returns. The quit() in the callback then comes before exec() and
    // has no effect, so entering the loop would wait out the full 10 s.
    if (!answer) {
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The fallback text equals none of the refusals the tests expect, so a missing answer fails
    // the comparison and shows up in its message.
    return answer.value_or("no answer at all");
}

// Runs the event loop until `condition` holds (5 s at most); whether it does.
bool Eventually(const std::function<bool()>& condition)
{
    // A condition that already holds returns at once without running the loop. Signals still under
    // way are then not delivered, which is why tests that must rule out extra presses call Linger
    // afterwards.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(10ms);
    QTimer::singleShot(5s, &loop, &QEventLoop::quit);
    if (!condition())
        loop.exec();
    // Asked once more because the loop ends in the same way whether the condition came true or the
    // 5 s ran out.
    return condition();
}

class PortalGlobalShortcut : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so without a bus each test
    // reports this one cause.
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus"; }
};

TEST_F(PortalGlobalShortcut, AsksForTheLensShortcutWithTheChosenTrigger)
{
    // The bus may start the portal only after the program has started.
    lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
    int presses = 0;
    shortcut.onActivated = [&presses] { ++presses; };
    standin::ShortcutPortal portal(standin::Binding::Bound);
    EXPECT_EQ(BindAnswer(shortcut, kCtrlAltZ), "");
    ASSERT_EQ(portal.sessions.size(), 1u);
    EXPECT_EQ(portal.boundSession, portal.sessions[0]);
    EXPECT_EQ(portal.parentWindow, QString());
    ASSERT_EQ(portal.shortcuts.size(), 1);
    EXPECT_EQ(portal.shortcuts[0].first, QStringLiteral("lens"));
    const QVariantMap properties = portal.shortcuts[0].second;
    EXPECT_EQ(
        properties.value(QStringLiteral("description")).toString(), QStringLiteral("Show the lens at the pointer"));
    // Ctrl+Alt+Z is expected with its modifiers in capitals and the letter in lower case, joined
    // by plus signs.
    EXPECT_EQ(properties.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+z"));
    // The press is only counted once the event loop delivers the signal, hence the wait on the
    // next line.
    portal.Activate(portal.sessions[0], QStringLiteral("lens"));
    EXPECT_TRUE(Eventually([&] { return presses == 1; }));
}

TEST_F(PortalGlobalShortcut, GivesThePortalItsNameBeforeAnythingElse)
{
    struct RegistryCase {
        const char* name;
        standin::Registry registry;
    };
    const RegistryCase registryCases[] = {
        { "a portal that takes the name", standin::Registry::Takes },
        { "a portal that finds no desktop entry of that name", standin::Registry::FindsNoEntry },
        { "a portal older than the registry", standin::Registry::None },
    };
    for (const RegistryCase& c : registryCases) {
        SCOPED_TRACE(c.name);
        standin::ShortcutPortal portal(standin::Binding::Bound, c.registry);
        lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
        bool learned = false;
        shortcut.onOfferLearned = [&learned] { learned = true; };
        // At once, before the portal has answered anything: the Bind waits for the name.
        EXPECT_EQ(BindAnswer(shortcut, kCtrlAltZ), "");
        // The flag may already have been set while BindAnswer ran its loop; otherwise this waits
        // for it. Only then is Offered() worth checking.
        ASSERT_TRUE(Eventually([&] { return learned; }));
        EXPECT_TRUE(shortcut.Offered());
        // With a registry the full list has four entries, Register first. That holds for the
        // portal that finds no desktop entry too: a failed Register must not stop the calls after
        // it. Without a registry the list keeps these three.
        std::vector<std::string> expected { "version", "CreateSession", "BindShortcuts" };
        if (c.registry != standin::Registry::None)
            expected.insert(expected.begin(), "Register org.example.lupix");
        // In the order sent: nothing goes to the portal before its answer to Register.
        EXPECT_EQ(portal.calls, expected);
    }
}

TEST_F(PortalGlobalShortcut, AShortcutListedIsBoundWhateverTheCode)
{
    standin::ShortcutPortal portal(standin::Binding::BoundWithCodeTwo);
    lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
    int presses = 0;
    shortcut.onActivated = [&presses] { ++presses; };
    EXPECT_EQ(BindAnswer(shortcut, kCtrlAltZ), "");
    // The press shows that the shortcut really works, beyond Bind having reported success.
    portal.Activate(portal.sessions.back(), QStringLiteral("lens"));
    EXPECT_TRUE(Eventually([&] { return presses == 1; }));
    EXPECT_TRUE(portal.sessionObjects.closed.empty()) << "the session that holds the shortcut must stay open";
}

TEST_F(PortalGlobalShortcut, SaysWhyTheShortcutWasNotBound)
{
    struct RefusalCase {
        const char* name;
        standin::Binding binding;
        std::chrono::milliseconds patience;
        std::string refusal;
    };
    // The silent case has a patience of 1 s to keep the test short. Every patience here must stay
    // well below the 10 s of BindAnswer, or its fallback text would come back instead of the
    // refusal.
    const RefusalCase refusalCases[] = {
        { "the user cancelled the desktop's dialog", standin::Binding::Cancelled, 3s, "you cancelled it" },
        { "the desktop refused", standin::Binding::Refused, 3s, "the desktop refused it" },
        { "the desktop's answer lacks the shortcut", standin::Binding::Unlisted, 3s, "the desktop refused it" },
        { "the desktop is silent", standin::Binding::Silence, 1s, "the desktop did not answer" },
    };
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.name);
        standin::ShortcutPortal portal(c.binding);
        lupix::wayland::PortalGlobalShortcut shortcut(c.patience, kAppId);
        EXPECT_EQ(BindAnswer(shortcut, kCtrlAltZ), c.refusal);
        // The session opened for the shortcut goes with the refusal.
        EXPECT_TRUE(Eventually([&] { return portal.sessionObjects.closed == portal.sessions; }));
        // Guards the comparison above, which would also hold for two empty lists: exactly one
        // session was opened, and that one was closed.
        EXPECT_EQ(portal.sessions.size(), 1u);
    }

    lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
    const std::string noPortal = BindAnswer(shortcut, kCtrlAltZ);
    // Only the start is compared, since rfind with position 0 matches nowhere else; the text
    // inside the parentheses is left open.
    EXPECT_EQ(noPortal.rfind("the desktop offers no global shortcuts (", 0), 0u) << noPortal;
    // Control is a modifier and cannot be the key itself. The refusal names the key although there
    // is no portal either, so the key's fault is the one reported.
    EXPECT_EQ(BindAnswer(shortcut, Qt::ControlModifier | Qt::Key_Control), "a shortcut cannot be made of that key");
}

TEST_F(PortalGlobalShortcut, KeepsTheShortcutItHeldUntilANewOneIsBound)
{
    standin::ShortcutPortal portal(standin::Binding::Bound);
    lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
    int presses = 0;
    shortcut.onActivated = [&presses] { ++presses; };
    ASSERT_EQ(BindAnswer(shortcut, kCtrlAltZ), "");
    // The session of the working shortcut, kept because sessions.back() names another one after
    // each later Bind.
    const QString first = portal.sessions.back();
    portal.Activate(first, QStringLiteral("lens"));
    EXPECT_TRUE(Eventually([&] { return presses == 1; }));

    // A refused choice closes its own session and leaves the shortcut held so far working.
    portal.binding = standin::Binding::Refused;
    ASSERT_EQ(BindAnswer(shortcut, Qt::ControlModifier | Qt::Key_F5), "the desktop refused it");
    const QString refused = portal.sessions.back();
    // The whole list is compared, so this also fails if the first session was closed along with
    // the refused one.
    EXPECT_TRUE(Eventually([&] { return portal.sessionObjects.closed == std::vector { refused }; }));
    portal.Activate(first, QStringLiteral("lens"));
    EXPECT_TRUE(Eventually([&] { return presses == 2; }));

    // A bound one takes the place of the old, whose session closes and whose presses no longer count.
    portal.binding = standin::Binding::Bound;
    portal.handleAsObjectPath = true;
    ASSERT_EQ(BindAnswer(shortcut, Qt::ControlModifier | Qt::Key_F6), "");
    const QString latest = portal.sessions.back();
    EXPECT_EQ(portal.boundSession, latest);
    // The order matters: the refused session closed earlier, and the first one joins it only now
    // that its successor is bound.
    EXPECT_TRUE(Eventually([&] { return portal.sessionObjects.closed == std::vector { refused, first }; }));
    portal.Activate(first, QStringLiteral("lens"));
    portal.Activate(latest, QStringLiteral("lens"));
    // Presses stood at 2, and only the one from the latest session may count, giving 3. Waiting
    // for "at least 3" and then lingering leaves time for a wrongly counted fourth to arrive
    // before the exact check.
    EXPECT_TRUE(Eventually([&] { return presses >= 3; }));
    standin::Linger(100ms);
    EXPECT_EQ(presses, 3);
}

TEST_F(PortalGlobalShortcut, HearsThePortalAloneAndItsOwnShortcutOnly)
{
    standin::ShortcutPortal portal(standin::Binding::Refused);
    // A named connection is separate from the shared session bus connection and has its own unique
    // name on the bus, so its messages come from a different sender than the portal's.
    portal.impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
    int presses = 0;
    shortcut.onActivated = [&presses] { ++presses; };
    EXPECT_EQ(BindAnswer(shortcut, kCtrlAltZ), "the desktop refused it") << "took the impostor's answer";

    portal.binding = standin::Binding::Bound;
    ASSERT_EQ(BindAnswer(shortcut, kCtrlAltZ), "");
    const QString session = portal.sessions.back();
    portal.impostor->send(standin::ShortcutPortal::ActivatedSignal(session, QStringLiteral("lens")));
    portal.Activate(session, QStringLiteral("another"));
    // The front session belongs to the refused Bind, so this press has the right sender and
    // shortcut but the wrong session.
    portal.Activate(portal.sessions.front(), QStringLiteral("lens"));
    portal.Activate(session, QStringLiteral("lens"));
    EXPECT_TRUE(Eventually([&] { return presses >= 1; }));
    standin::Linger(100ms);
    // Four signals went out: one from the impostor, one for another shortcut, one for the refused
    // session and one that is right in all three respects. Only the last may count.
    EXPECT_EQ(presses, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(PortalGlobalShortcut, IsOfferedWhereThePortalHasTheInterface)
{
    QTemporaryDir folder;
    struct OfferCase {
        const char* name;
        std::function<std::unique_ptr<QObject>()> portal;
        bool offered;
    };
    const OfferCase offerCases[] = {
        { "a portal with GlobalShortcuts",
            [] { return std::make_unique<standin::ShortcutPortal>(standin::Binding::Bound); }, true },
        { "a portal with Screenshot alone",
            [&folder] { return std::make_unique<standin::Portal>(standin::Answer::Picture, folder.path()); }, false },
        { "no portal", [] { return nullptr; }, false },
    };
    for (const OfferCase& c : offerCases) {
        SCOPED_TRACE(c.name);
        // Declared before the shortcut and therefore destroyed after it, so the portal outlives
        // its client.
        const std::unique_ptr<QObject> portal = c.portal();
        lupix::wayland::PortalGlobalShortcut shortcut(3s, kAppId);
        bool learned = false;
        shortcut.onOfferLearned = [&learned] { learned = true; };
        // No event loop has run since the shortcut was made, so no answer can have been taken in
        // yet.
        EXPECT_FALSE(shortcut.Offered()) << "before the portal answered";
        // False from Offered() can mean "not known yet" as well as "not offered". The callback
        // tells them apart, so it has to come in all three cases, even with no portal.
        ASSERT_TRUE(Eventually([&] { return learned; }));
        EXPECT_EQ(shortcut.Offered(), c.offered);
    }
}

} // namespace
