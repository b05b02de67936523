#pragma once

class QNetworkReply;

// Ends the reply within totalMs of now, whatever the server sends: the
// network layer's transfer time-out starts again with every byte, so a
// server that sends one now and then would hold the request for ever. The
// reply then finishes as aborted (OperationCanceledError). No bound for
// totalMs <= 0.
void EndReplyWithin(QNetworkReply &reply, int totalMs);
