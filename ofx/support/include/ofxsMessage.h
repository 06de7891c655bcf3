#pragma once
// Message types and replies of the host's message suite.

namespace OFX {
namespace Message {

enum MessageTypeEnum {
    eMessageFatal = 0,
    eMessageError,
    eMessageWarning,
    eMessageMessage,
    eMessageLog,
    eMessageQuestion,
};

enum MessageReplyEnum {
    eMessageReplyOK = 0,
    eMessageReplyYes,
    eMessageReplyNo,
    eMessageReplyFailed,
};

}  // namespace Message
}  // namespace OFX
