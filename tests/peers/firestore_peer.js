// The document database gRPC peer for tests, bound to 127.0.0.1 only (the package's
// own start() binds every address). Writes the port it got to the file named by its
// first argument. SIGUSR1 breaks every open Listen stream with UNAVAILABLE, so that
// tests can watch a client reconnect; SIGTERM stops the peer.
"use strict";

const fs = require("fs");
const { Server, ServerCredentials, status } = require("@grpc/grpc-js");
const { FirestoreState } = require("@firestore-emulator/server");
const {
    FirestoreServiceV1Impl,
} = require("@firestore-emulator/server/dist/server/FirestoreServiceV1Impl");

const portFile = process.argv[2];
if (!portFile) {
    console.error("usage: firestore_peer.js <port file>");
    process.exit(2);
}

const state = new FirestoreState();
const service = new FirestoreServiceV1Impl(state);
const openListens = new Set();
const listen = service.Listen.bind(service);
service.Listen = (call) => {
    openListens.add(call);
    call.on("close", () => openListens.delete(call));
    call.on("finish", () => openListens.delete(call));
    listen(call);
};

// A write to a stream that a client has just left must not end the peer.
process.on("unhandledRejection", (err) => console.error("peer: ignored:", err));
process.on("uncaughtException", (err) => console.error("peer: ignored:", err));

const server = new Server();
server.addService(FirestoreServiceV1Impl.definition, service);
server.bindAsync("127.0.0.1:0", ServerCredentials.createInsecure(), (err, port) => {
    if (err) {
        console.error("peer: cannot bind:", err);
        process.exit(1);
    }
    fs.writeFileSync(portFile, String(port));
    console.log(`peer: listening on 127.0.0.1:${port}`);
});

process.on("SIGUSR1", () => {
    console.log(`peer: breaking ${openListens.size} listen stream(s)`);
    for (const call of openListens) {
        call.emit("error", { code: status.UNAVAILABLE, details: "peer broke the stream" });
        // The state's change handlers stop with the stream's end.
        call.emit("end");
    }
    openListens.clear();
});
process.on("SIGTERM", () => {
    server.forceShutdown();
    process.exit(0);
});
