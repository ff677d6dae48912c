// Notifications over D-Bus, against a notification server played by the test on a bus of its
// own; without the server nothing is authorised and nothing is shown.

#include "PrivateBus.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Platform/Notifier.h"

#include <QDBusConnectionInterface>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvenik {
namespace {

using testing::PrivateBus;
using testing::waitUntil;

// The freedesktop notification server, as much of it as Notify needs.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call. Notify fills it by position, so the fields must stay in the order
    // of its parameters.
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };
    std::vector<Call> calls;
    // Counted up before use, so the first new notification gets 41, the number the posting test
    // waits for. It never hands out 0, which stands for no notification.
    uint lastId = 40;

public slots:
    // The parameter types form the D-Bus signature that callers look up, so changing one would
    // make the call miss this slot. A non-zero replacesId is returned as it is, otherwise a new
    // number is drawn: 0 gives 41, then 41 gives 41 again, then 0 gives 42.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expireTimeout) {
        calls.push_back({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return replacesId ? replacesId : ++lastId;
    }
};

// Gives each test a bus with two connections, one for the played server and one for the notifier.
// The handler object is exported here, but the service name is not claimed; a test does that
// itself when it wants a server to be found.
class NotifierOnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        server = bus.connect(QStringLiteral("notification-server"));
        client = bus.connect(QStringLiteral("notification-client"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &handler,
                                          QDBusConnection::ExportAllSlots));
    }
    // The handler is taken off the bus while it still exists, before the members are destroyed.
    void TearDown() override { server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications")); }

    // Returns an empty optional if no answer arrives in time, which equals neither true nor false,
    // so the comparison in the caller fails too.
    std::optional<bool> authorise(Notifier& notifier) {
        std::optional<bool> answer;
        notifier.requestAuthorization([&](bool granted) { answer = granted; });
        // Tests whether an answer is present, not what it says, so an early refusal would be
        // caught as well.
        EXPECT_FALSE(answer) << "the answer comes later, from the event loop";
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer;
    }

    // Declared first and so destroyed last, after both connections are gone.
    PrivateBus bus;
    // QDBusConnection has no default constructor, so both start as unconnected placeholders until
    // SetUp assigns the real ones.
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
    NotificationServer handler;
};

TEST_F(NotifierOnPrivateBus, PostsThroughNotifyAndReplacesByIdentifier) {
    ASSERT_TRUE(server.registerService(QString::fromLatin1(DBusNotifier::serviceName)));
    DBusNotifier notifier(client);
    EXPECT_TRUE(notifier.isAvailable());
    EXPECT_EQ(authorise(notifier), true);

    const QString body = QStringLiteral("Only 5 GB is left. Open Tarvenik to see what is taking up space.");
    notifier.post(QStringLiteral("low-space"), {QStringLiteral("Your startup disk is almost full"), body});
    ASSERT_TRUE(waitUntil([&] { return handler.calls.size() == 1; }));
    // This reference is valid only until the next call is recorded, since the vector may then move
    // its elements. The later checks index the vector again.
    const NotificationServer::Call& first = handler.calls[0];
    EXPECT_EQ(first.appName, "Tarvenik");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Your startup disk is almost full");
    EXPECT_EQ(first.body, body);
    EXPECT_TRUE(first.actions.isEmpty());
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), DBusNotifier::soundName);
    // Minus one leaves the display time to the server.
    EXPECT_EQ(first.expireTimeout, -1);

    // The identifier comes back in the reply, after the server has recorded the call. Posting
    // again before it has arrived would leave the notifier without a number to replace.
    ASSERT_TRUE(waitUntil([&] { return notifier.shownId(QStringLiteral("low-space")) == 41; }));
    notifier.post(QStringLiteral("low-space"), {QStringLiteral("again"), body});
    // The false in the third place makes this post silent: the hints then carry suppress-sound and
    // no sound-name.
    notifier.post(QStringLiteral("other"), {QStringLiteral("another"), QString(), false});
    ASSERT_TRUE(waitUntil([&] { return handler.calls.size() == 3; }));
    EXPECT_EQ(handler.calls[1].replacesId, 41u) << "a repeat replaces the notification still shown";
    EXPECT_EQ(handler.calls[2].replacesId, 0u) << "another identifier is a notification of its own";
    EXPECT_TRUE(handler.calls[2].hints.value(QStringLiteral("suppress-sound")).toBool());
    EXPECT_FALSE(handler.calls[2].hints.contains(QStringLiteral("sound-name")));
}

TEST_F(NotifierOnPrivateBus, WithoutTheServiceNothingIsAuthorisedOrShown) {
    // The handler is exported already, yet without the service name the notifier must not find it.
    DBusNotifier notifier(client);
    EXPECT_FALSE(notifier.isAvailable());
    EXPECT_EQ(authorise(notifier), false);

    // The service leaving the bus takes the permission with it.
    ASSERT_TRUE(server.registerService(QString::fromLatin1(DBusNotifier::serviceName)));
    // Checked straight after the name changes hands, with no wait in between, so availability has
    // to follow the current state of the bus.
    EXPECT_TRUE(notifier.isAvailable());
    ASSERT_TRUE(server.unregisterService(QString::fromLatin1(DBusNotifier::serviceName)));
    EXPECT_FALSE(notifier.isAvailable());
    EXPECT_EQ(authorise(notifier), false);
    notifier.post(QStringLiteral("low-space"), {QStringLiteral("title"), QStringLiteral("body")});
    // The condition never holds, so this simply runs the event loop for a while and gives an
    // unwanted call time to arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(notifier.shownId(QStringLiteral("low-space")), 0u);
}

TEST(Notifier, NoBusAtAllMeansNotAuthorised) {
    // The test environment has no session bus address.
    DBusNotifier notifier;
    EXPECT_FALSE(notifier.isAvailable());
    std::optional<bool> answer;
    notifier.requestAuthorization([&](bool granted) { answer = granted; });
    // Even without a bus the request must be answered, with a refusal, so that a caller waiting
    // for it is not left hanging.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
    notifier.post(QStringLiteral("low-space"), {QStringLiteral("t"), QStringLiteral("b")}); // must not fail
}

TEST(Notifier, FakeRecordsPostsAndAnswersAsConfigured) {
    FakeNotifier fake;
    std::vector<bool> answers;
    fake.requestAuthorization([&](bool granted) { answers.push_back(granted); });
    fake.granted = false;
    fake.requestAuthorization([&](bool granted) { answers.push_back(granted); });
    fake.deferAnswers = true;
    fake.granted = true;
    fake.requestAuthorization([&](bool granted) { answers.push_back(granted); });
    // The first two answers came at once, each with the value of granted at that time. The third
    // is held back and arrives with answerPending.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    fake.answerPending();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
    // Requests are counted when made, so the deferred one is included.
    EXPECT_EQ(fake.authorizationRequests, 3);

    fake.post(QStringLiteral("low-space"), {QStringLiteral("t"), QStringLiteral("b")});
    // A post made while the service is unavailable is dropped and not recorded, so the first one
    // remains the sole entry.
    fake.available = false;
    fake.post(QStringLiteral("low-space"), {QStringLiteral("t2"), QStringLiteral("b2")});
    ASSERT_EQ(fake.posted.size(), 1u) << "no service: nothing shown";
    EXPECT_EQ(fake.posted[0].identifier, "low-space");
    EXPECT_EQ(fake.posted[0].content.title, "t");
}

} // namespace
} // namespace tarvenik

#include "NotifierTests.moc"
