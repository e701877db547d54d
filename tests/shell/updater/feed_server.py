"""Update feed server for the updater tests: HTTPS and plain HTTP on
127.0.0.1, ports chosen by the system, files served from a folder.

feed_server.py FOLDER CERT KEY SECONDS

Writes "HTTPS_PORT HTTP_PORT" to FOLDER/ports when listening; stops when
FOLDER/stop appears or after SECONDS, then writes FOLDER/stopped.
Special paths: /truncated/NAME announces NAME's full length and sends half;
/to-http/NAME redirects to NAME on the plain HTTP port.
"""
import http.server
import os
import ssl
import sys
import threading
import time

folder, cert, key, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
ports = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/truncated/"):
            with open(os.path.join(folder, self.path[len("/truncated/"):]), "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.close_connection = True
        elif self.path.startswith("/to-http/"):
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/%s" % (ports["http"], self.path[len("/to-http/"):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            super().do_GET()


def serve(server):
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()


https = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
https.socket = context.wrap_socket(https.socket, server_side=True)
plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
ports["https"], ports["http"] = https.server_address[1], plain.server_address[1]
serve(https)
serve(plain)

with open(os.path.join(folder, "ports.tmp"), "w") as f:
    f.write("%d %d\n" % (ports["https"], ports["http"]))
os.replace(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))

end = time.monotonic() + seconds
while time.monotonic() < end and not os.path.exists(os.path.join(folder, "stop")):
    time.sleep(0.05)
https.shutdown()
plain.shutdown()
with open(os.path.join(folder, "stopped"), "w") as f:
    f.write("stopped\n")
