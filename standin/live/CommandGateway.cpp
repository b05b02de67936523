/*
 * Answers two HTTP routes on a shared server: one checks a scrambled command, the other hands out
 * files of a folder. A command passes from the query through CommandText::Decode to the injected
 * lookup, and the first check that fails ends the request with its own status. No command is
 * carried out here; "OK" only tells that the object has it.
 */
#include "standin/live/CommandGateway.h"

#include "platform/db/DbError.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/live/CommandText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

QHttpServerResponse Refusal(const QString &why, QHttpServerResponse::StatusCode status) {
    return QHttpServerResponse("text/plain; charset=utf-8", ("ERROR: " + why + "\n").toUtf8(), status);
}

} // namespace

CommandGateway::CommandGateway(LoopbackHttpServer &server, int shift, CommandLookup lookup, QString updatesFolder,
                               LogSink log, QObject *parent)
    : QObject(parent), shift_(shift), lookup_(std::move(lookup)), updatesFolder_(std::move(updatesFolder)),
      log_(std::move(log)) {
    // The handlers keep `this` and nothing here takes them back, so the gateway must outlive the
    // serving of requests.
    server.Routes().route("/DoCommand", [this](const QHttpServerRequest &request) { return DoCommand(request); });
    server.Routes().route("/updates/<arg>", [this](const QString &name) { return Package(name); });
}

QHttpServerResponse CommandGateway::DoCommand(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    if (!query.hasQueryItem("cmd")) {
        log_("DoCommand: no cmd");
        return Refusal("no command", QHttpServerResponse::StatusCode::BadRequest);
    }
    // Decode subtracts the shift from each character, so percent escapes such as %7C for "|" must
    // be gone by now.
    const QString text = query.queryItemValue("cmd", QUrl::FullyDecoded);
    const auto command = CommandText::Decode(text, shift_);
    if (!command) {
        log_(QString("DoCommand: not a command: %1").arg(text));
        return Refusal("not a command", QHttpServerResponse::StatusCode::BadRequest);
    }
    std::optional<int> kind;
    try {
        kind = lookup_(command->ObjectId, command->CommandId);
    } catch (const EDbError &error) {
        log_(QString("DoCommand: %1: database: %2").arg(command->Plain, error.Error().Message()));
        return Refusal("the database cannot be read", QHttpServerResponse::StatusCode::ServiceUnavailable);
    }
    // The lookup gives a COMMAND value and the text a kind, so KindOf maps one to the other: a
    // looked-up 0 becomes 1, and a text starting "1_" passes while "0_" gets 404.
    if (!kind || CommandText::KindOf(*kind) != command->Kind) {
        log_(QString("DoCommand: %1: unknown object or command").arg(command->Plain));
        return Refusal("unknown object or command", QHttpServerResponse::StatusCode::NotFound);
    }
    log_(QString("DoCommand: %1: done").arg(command->Plain));
    return QHttpServerResponse("text/plain", QByteArray("OK"));
}

QHttpServerResponse CommandGateway::Package(const QString &name) {
    static const QRegularExpression plainName("^[A-Za-z0-9_][A-Za-z0-9_.-]*$");
    const QString path = QDir(updatesFolder_).filePath(name);
    // The name is matched first, so the disk is not asked about one with a slash or a leading dot,
    // such as "..".
    if (!plainName.match(name).hasMatch() || !QFileInfo(path).isFile()) {
        log_(QString("updates: no package %1").arg(name));
        return Refusal("no such package", QHttpServerResponse::StatusCode::NotFound);
    }
    log_(QString("updates: %1").arg(name));
    return QHttpServerResponse::fromFile(path);
}
