"""The Unix half of SerialLine: a pty that Wine knows as a COM port, joined to a TCP port of the test program.

Usage: serial_bridge.py COM_NUMBER TCP_PORT. It ends with the connection, so also when the test crashes.
"""
import contextlib
import os
import select
import socket
import sys
import tty


def relay(master, test):
    to_port = b""
    while True:
        readable, writable, _ = select.select([master, test], [master] if to_port else [], [])
        if master in readable:
            test.sendall(os.read(master, 65536))
        if writable:
            to_port = to_port[os.write(master, to_port):]
        if test in readable:
            data = test.recv(65536)
            if not data:
                break
            to_port += data
    # What the driver wrote last still reaches the script.
    while True:
        test.sendall(os.read(master, 65536))


def main():
    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "com" + sys.argv[1])
    # Our own hold on the slave keeps the line up while the driver has the port closed.
    master, slave = os.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    with contextlib.suppress(FileNotFoundError):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)
    with socket.socket() as test:
        try:
            test.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            test.connect(("127.0.0.1", int(sys.argv[2])))
            with contextlib.suppress(BlockingIOError, ConnectionError):
                relay(master, test)
        finally:
            # Before the connection closes: that tells the test that the number is free.
            os.unlink(link)
            os.close(master)


main()
