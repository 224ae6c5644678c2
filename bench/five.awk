# five.awk: the five operation lines, written as the Compute page writes them
BEGIN { FS = OFS = "\t"; ORS = "\r\n"; ln2 = log(2) }
{ sub(/\r$/, "") }
NR == 1 { print $0, "Add const", "Multiply_const", "Mean", "Log2"; next }
{
    a = sprintf("%10.3f", $2 + 1)
    m = sprintf("%10.3f", $3 * 2)
    s = 0
    for (i = 2; i <= 20; i++) s += $i
    mean = s / 19
    mm = sprintf("%10.3f", mean)
    for (i = 2; i <= 20; i++) $i = sprintf("%.3f", $i - mean)
    x = $4 + 0
    l = sprintf("%10.3f", x > 0 ? log(x) / ln2 : 0)
    print $0, a, m, mm, l
}
