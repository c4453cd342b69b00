"""Relays TCP connections from a port of 127.0.0.1 to another port there.

usage: connection_relay.py <target port> <port file> [<listen port>]

Writes the port it listens on (the one named, else a free one) to <port file>. SIGUSR1
cuts every open connection at once (both sides see a reset), so that tests can watch a
client reconnect; SIGTERM stops the relay. A test that names the port can stop the relay
and start it again there: the same address, out of reach and then back.
"""
import asyncio
import signal
import socket
import struct
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        writer.close()


async def main():
    target, port_file = int(sys.argv[1]), sys.argv[2]
    listen_port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    open_writers = set()

    async def relay(client_reader, client_writer):
        try:
            peer_reader, peer_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        pair = (client_writer, peer_writer)
        open_writers.update(pair)
        await asyncio.gather(pipe(client_reader, peer_writer), pipe(peer_reader, client_writer))
        open_writers.difference_update(pair)

    def cut():
        print(f"relay: cutting {len(open_writers) // 2} connection(s)", flush=True)
        for writer in list(open_writers):
            sock = writer.get_extra_info("socket")
            if sock is not None:
                # A zero linger time makes the close a reset.
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            writer.transport.abort()
        open_writers.clear()

    server = await asyncio.start_server(relay, "127.0.0.1", listen_port, reuse_address=True)
    loop = asyncio.get_running_loop()
    loop.add_signal_handler(signal.SIGUSR1, cut)
    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, stop.set_result, None)
    with open(port_file, "w") as out:
        out.write(str(server.sockets[0].getsockname()[1]))
    print(f"relay: listening on 127.0.0.1:{server.sockets[0].getsockname()[1]}", flush=True)
    await stop
    server.close()


asyncio.run(main())
