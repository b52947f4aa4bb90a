#!/bin/sh
# Makes the fleet's certificates with openssl, once, on a machine the operator trusts:
#   make-certificates.sh DIR CENTRE_NAME [CENTRE_IP]
# DIR/fleet-ca.crt        the fleet's authority: copy it to every site (public)
# DIR/fleet-ca.key        its key: keep it off the network, it signs the centre's certificates
# DIR/centre.crt, .key    the centre's certificate for CENTRE_NAME (and CENTRE_IP), for
#                         VictoriaMetrics and the central mosquitto: copy both to the centre
# A certificate that ends (825 days) is made again with the same authority; sites need no
# change. An existing authority in DIR is used again, never overwritten.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 DIR CENTRE_NAME [CENTRE_IP]" >&2; exit 2; }
dir=$1 name=$2
san="DNS:$name"
[ $# -ge 3 ] && san="$san,IP:$3"
mkdir -p "$dir"
umask 077
if [ ! -f "$dir/fleet-ca.key" ]; then
  openssl req -x509 -newkey rsa:3072 -nodes -days 3650 -subj "/CN=tessivane fleet authority" \
    -keyout "$dir/fleet-ca.key" -out "$dir/fleet-ca.crt" 2>/dev/null
fi
openssl req -newkey rsa:2048 -nodes -subj "/CN=$name" \
  -keyout "$dir/centre.key" -out "$dir/centre.csr" 2>/dev/null
printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$san" > "$dir/centre.ext"
openssl x509 -req -in "$dir/centre.csr" -CA "$dir/fleet-ca.crt" -CAkey "$dir/fleet-ca.key" \
  -CAcreateserial -days 825 -extfile "$dir/centre.ext" -out "$dir/centre.crt" 2>/dev/null
rm -f "$dir/centre.csr" "$dir/centre.ext"
chmod 644 "$dir/fleet-ca.crt" "$dir/centre.crt"
echo "$dir: fleet-ca.crt, centre.crt and centre.key for $san"
