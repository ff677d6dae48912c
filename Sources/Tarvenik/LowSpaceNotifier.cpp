/*
 * Builds the low-space notification and posts it once permission is granted. The free byte count
 * is captured with the request, so the text shows the space left when post was called, not when
 * the user answered.
 */
#include "Tarvenik/LowSpaceNotifier.h"

#include "Tarvenik/Presentation/ByteCount.h"

#include <QCoreApplication>

namespace tarvenik {

Notifier::Content LowSpaceNotifier::content(std::int64_t available) {
    Notifier::Content content;
    content.title = QCoreApplication::translate("LowSpaceNotifier", "Your startup disk is almost full");
    content.body = QCoreApplication::translate(
                       "LowSpaceNotifier", "Only %1 is left. Open Tarvenik to see what is taking up space.")
                       .arg(ByteCount::format(available));
    content.playSound = true;
    return content;
}

void LowSpaceNotifier::post(const std::shared_ptr<Notifier>& notifier, std::int64_t available) {
    if (!notifier)
        return;
    // A weak reference keeps a pending answer from prolonging the notifier's life; if it is gone
    // by then, nothing is posted.
    std::weak_ptr<Notifier> weak = notifier;
    notifier->requestAuthorization([weak, available](bool granted) {
        std::shared_ptr<Notifier> target = weak.lock();
        if (!granted || !target)
            return;
        target->post(QString::fromLatin1(identifier), content(available));
    });
}

} // namespace tarvenik
