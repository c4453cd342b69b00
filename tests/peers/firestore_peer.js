// The document database gRPC peer for tests, bound to 127.0.0.1 only: the package's
// start() binds every address, so the bind call is redirected here. Writes the port it
// got to the file named by its first argument. SIGUSR1 breaks every open Listen stream
// with UNAVAILABLE, so that tests can watch a client reconnect; SIGTERM stops the peer.
"use strict";

const fs = require("fs");
const grpc = require("@grpc/grpc-js");

const portFile = process.argv[2];
if (!portFile) {
    console.error("usage: firestore_peer.js <port file>");
    process.exit(2);
}

let boundPort = 0;
const bindAsync = grpc.Server.prototype.bindAsync;
grpc.Server.prototype.bindAsync = function (address, credentials, callback) {
    return bindAsync.call(this, "127.0.0.1:0", credentials, (err, port) => {
        boundPort = port;
        callback(err, port);
    });
};

const openListens = new Set();
const addService = grpc.Server.prototype.addService;
grpc.Server.prototype.addService = function (definition, implementation) {
    if (typeof implementation.Listen === "function") {
        const listen = implementation.Listen.bind(implementation);
        implementation.Listen = (call) => {
            openListens.add(call);
            call.on("close", () => openListens.delete(call));
            call.on("finish", () => openListens.delete(call));
            listen(call);
        };
    }
    return addService.call(this, definition, implementation);
};

// A write to a stream that a client has just left must not end the peer.
process.on("unhandledRejection", (err) => console.error("peer: ignored:", err));
process.on("uncaughtException", (err) => console.error("peer: ignored:", err));

const { FirestoreServer } = require("@firestore-emulator/server");
const peer = new FirestoreServer();
peer.start(0).then(
    () => {
        fs.writeFileSync(portFile, String(boundPort));
        console.log(`peer: listening on 127.0.0.1:${boundPort}`);
    },
    (err) => {
        console.error("peer: cannot bind:", err);
        process.exit(1);
    });

process.on("SIGUSR1", () => {
    console.log(`peer: breaking ${openListens.size} listen stream(s)`);
    for (const call of openListens) {
        call.emit("error", { code: grpc.status.UNAVAILABLE, details: "peer broke the stream" });
        // The state's change handlers stop with the stream's end.
        call.emit("end");
    }
    openListens.clear();
});
process.on("SIGTERM", () => {
    peer.stop();
    process.exit(0);
});
