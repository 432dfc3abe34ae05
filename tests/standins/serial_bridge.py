"""The Unix half of SerialLine: a pty that Wine knows as a COM port, joined to a TCP port of the test program.

tools/with-wine starts it once, because under emulation it is slow for a test to start a Unix program.
It prints the UDP port on which it takes orders of the form "COM_NUMBER TCP_PORT". Each line ends with its
connection, so also when the test crashes.
"""
import contextlib
import os
import select
import socket
import termios
import threading
import tty


def unsettle(master):
    """A pty has no parity, and the C library refuses a request for it that changes nothing else.

    So that the same settings can be made again, this clears a flag that means nothing here and that Wine always sets.
    """
    settings = termios.tcgetattr(master)
    if settings[tty.LFLAG] & termios.NOFLSH:
        settings[tty.LFLAG] &= ~termios.NOFLSH
        termios.tcsetattr(master, termios.TCSANOW, settings)


def relay(master, test):
    to_port = b""
    while True:
        readable, writable, _ = select.select([master, test], [master] if to_port else [], [])
        if master in readable:
            unsettle(master)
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


def serve(number, tcp_port):
    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", f"com{number}")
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
            test.connect(("127.0.0.1", tcp_port))
            with contextlib.suppress(BlockingIOError, ConnectionError):
                relay(master, test)
        finally:
            # Before the connection closes: that tells the test that the number is free.
            os.unlink(link)
            os.close(master)
            os.close(slave)


with socket.socket(type=socket.SOCK_DGRAM) as orders:
    orders.bind(("127.0.0.1", 0))
    print(orders.getsockname()[1], flush=True)
    while True:
        threading.Thread(target=serve, args=[int(word) for word in orders.recv(64).split()], daemon=True).start()
